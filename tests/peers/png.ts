// Just enough PNG to write a picture, and to read back what the connector made of it.
import zlib from 'node:zlib';

export interface Picture {
  width: number;
  height: number;
  /** Red, green and blue, row by row. */
  pixels: Buffer;
}

export interface PngChunk {
  type: string;
  data: Buffer;
}

const signature = Buffer.from('89504e470d0a1a0a', 'hex');
const channels = 3;

function uint32(value: number): Buffer {
  const bytes = Buffer.alloc(4);
  bytes.writeUInt32BE(value);
  return bytes;
}

export function joinChunks(chunks: PngChunk[]): Buffer {
  const framed = chunks.flatMap(({ type, data }) => {
    const checked = Buffer.concat([Buffer.from(type), data]);
    return [uint32(data.length), checked, uint32(zlib.crc32(checked))];
  });
  return Buffer.concat([signature, ...framed]);
}

export function splitChunks(png: Buffer): PngChunk[] {
  if (!png.subarray(0, signature.length).equals(signature)) throw new Error('this is no PNG');
  const chunks = [];
  for (let at = signature.length; at < png.length; at += 12 + png.readUInt32BE(at)) {
    const data = png.subarray(at + 8, at + 8 + png.readUInt32BE(at));
    chunks.push({ type: png.toString('latin1', at + 4, at + 8), data });
  }
  return chunks;
}

export function encodePng({ width, height, pixels }: Picture, texts: Record<string, string> = {}) {
  const stride = width * channels;
  const rows = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    pixels.copy(rows, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  }
  const header = Buffer.concat([uint32(width), uint32(height), Buffer.of(8, 2, 0, 0, 0)]);
  return joinChunks([
    { type: 'IHDR', data: header },
    ...Object.entries(texts).map((text) => ({ type: 'tEXt', data: Buffer.from(text.join('\0')) })),
    { type: 'IDAT', data: zlib.deflateSync(rows, { level: 1 }) },
    { type: 'IEND', data: Buffer.alloc(0) },
  ]);
}

function paeth(left: number, above: number, corner: number): number {
  const distance = (value: number) => Math.abs(left + above - corner - value);
  return [above, corner].reduce((a, b) => (distance(b) < distance(a) ? b : a), left);
}

/** What each of the five row filters expects a byte to be. */
const predictors: (typeof paeth)[] = [
  () => 0,
  (left) => left,
  (_, above) => above,
  (left, above) => (left + above) >> 1,
  paeth,
];

export function decodePng(png: Buffer): Picture {
  const chunks = splitChunks(png);
  const dataOf = (wanted: string) =>
    Buffer.concat(chunks.filter(({ type }) => type === wanted).map(({ data }) => data));
  const header = dataOf('IHDR');
  if (header.toString('hex', 8) !== '0802000000') throw new Error('this is no plain RGB picture');
  const [width, height] = [header.readUInt32BE(0), header.readUInt32BE(4)];

  const stride = width * channels;
  const rows = zlib.inflateSync(dataOf('IDAT'));
  const pixels = Buffer.alloc(stride * height);
  const at = (x: number, y: number) => (x < 0 || y < 0 ? 0 : pixels[y * stride + x]!);
  for (let y = 0; y < height; y++) {
    const row = rows.subarray(y * (stride + 1));
    const predict = predictors[row[0]!]!;
    for (let x = 0; x < stride; x++) {
      const expected = predict(at(x - channels, y), at(x, y - 1), at(x - channels, y - 1));
      pixels[y * stride + x] = row[x + 1]! + expected;
    }
  }
  return { width, height, pixels };
}
