// The site's side of the end-to-end envelopes.
import crypto from 'node:crypto';
import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';

export const sealedContentType = 'application/vnd.brisal.e2e+json';

/** What a site holds after pairing. */
export interface SealingKeys {
  connectorId: string;
  /** The device's X25519 key, in base64url. */
  devicePublicKey: string;
  /** The shared key, with its prefix. */
  e2eKey: string;
}

const bytes = (base64url: string) => Buffer.from(base64url, 'base64url');
const base64url = (value: Uint8Array) => Buffer.from(value).toString('base64url');
const associated = (...lines: unknown[]) => Buffer.from(['brisal-e2e/v1', ...lines].join('\n'));

/** A token or key of the usual form, such as "bac_gt_…". */
export function newSecret(prefix: string): string {
  return prefix + base64url(crypto.randomBytes(32));
}

export function sha256Hex(data: string | Uint8Array): string {
  return crypto.createHash('sha256').update(data).digest('hex');
}

/** Both halves in base64url. */
export function newX25519Key(): { secretKey: string; publicKey: string } {
  // Node 20 can deadlock when a new key is exported as JWK: the garbage collector, run by that
  // export, ends the job that made the key, and waits for the lock that the export holds. Encoded
  // by the job itself, a DER key ends in the raw key, 32 bytes.
  const { privateKey, publicKey } = crypto.generateKeyPairSync('x25519', {
    privateKeyEncoding: { type: 'pkcs8', format: 'der' },
    publicKeyEncoding: { type: 'spki', format: 'der' },
  });
  return {
    secretKey: base64url(privateKey.subarray(-32)),
    publicKey: base64url(publicKey.subarray(-32)),
  };
}

/** One sealed request, and the key to its answer. */
export class SealedRequest {
  readonly envelope;
  private readonly replyKey: Buffer;

  constructor(keys: SealingKeys, path: string, plaintext: string | Buffer, now = Date.now()) {
    const psk = bytes(keys.e2eKey.slice('bac_ek_'.length));
    const kid = sha256Hex(Buffer.concat([Buffer.from('brisal-e2e/v1/kid\n'), psk])).slice(0, 16);
    const own = newX25519Key();
    const jwk = { kty: 'OKP', crv: 'X25519' };
    const shared = crypto.diffieHellman({
      privateKey: crypto.createPrivateKey({
        key: { ...jwk, d: own.secretKey, x: own.publicKey },
        format: 'jwk',
      }),
      publicKey: crypto.createPublicKey({
        key: { ...jwk, x: keys.devicePublicKey },
        format: 'jwk',
      }),
    });
    const material = Buffer.from(
      crypto.hkdfSync(
        'sha256',
        Buffer.concat([shared, psk]),
        Buffer.concat([bytes(own.publicKey), bytes(keys.devicePublicKey)]),
        `brisal-connector-e2e/v1\0${keys.connectorId}`,
        64,
      ),
    );
    this.replyKey = material.subarray(32);

    const ts = Math.floor(now / 1000);
    const rid = base64url(crypto.randomBytes(16));
    const nonce = crypto.randomBytes(24);
    const bound = associated('req', 'POST', path, keys.connectorId, ts, rid, kid);
    const cipher = xchacha20poly1305(material.subarray(0, 32), nonce, bound);
    const ct = base64url(cipher.encrypt(Buffer.from(plaintext)));
    this.envelope = { v: 1, kid, epk: own.publicKey, ts, rid, n: base64url(nonce), ct };
  }

  get body(): string {
    return JSON.stringify(this.envelope);
  }

  /** Throws unless the reply was sealed for this request and this status. */
  openReply(status: number, reply: string): string {
    return this.open(reply, associated('resp', this.envelope.rid, status));
  }

  /** Throws unless the line was sealed for this request and this place in the stream. */
  openLine(seq: number, line: string): string {
    return this.open(line, associated('stream', this.envelope.rid, seq));
  }

  private open(envelope: string, bound: Buffer): string {
    const { n, ct } = JSON.parse(envelope) as { n: string; ct: string };
    const cipher = xchacha20poly1305(this.replyKey, bytes(n), bound);
    return Buffer.from(cipher.decrypt(bytes(ct))).toString();
  }
}
