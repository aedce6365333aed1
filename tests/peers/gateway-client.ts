// A site's client for the gateway. It seals its chats when it has the keys for that.
import { once } from 'node:events';
import http, { type IncomingMessage } from 'node:http';
import { buffer } from 'node:stream/consumers';
import { openRequest, sendRequest, type Outgoing, type Reply } from './http.ts';
import { SealedRequest, sealedContentType, type SealingKeys } from './sealing.ts';

export interface SiteCredentials {
  gatewayToken: string;
  sealing?: SealingKeys;
}

export interface JsonReply<T = unknown> extends Reply {
  /** The header `Brisal-Error-Code`. */
  errorCode: string | undefined;
  sealed: boolean;
  /** Opened, if it came sealed. */
  json: T;
}

export interface ChatLine {
  message?: { content: string };
  done?: boolean;
  compute_ms?: number;
  error?: string;
  code?: string;
}

const greeting = { model: 'llama3', messages: [{ role: 'user', content: 'Grüß dich' }] };
/** The chat that `chat` sends without members of its own. */
export const oneReplyChat = { ...greeting, stream: false };

export class GatewayClient {
  constructor(
    /** Or where it is at each request: a restarted connector may listen on another port. */
    private readonly address: string | (() => string),
    readonly credentials: SiteCredentials,
    /** The public name that a tunnel would put into the Host header. */
    readonly host?: string,
  ) {}

  get url(): string {
    return typeof this.address === 'string' ? this.address : this.address();
  }

  /** Sends the token, and the body as it is. */
  async send<T>(path: string, outgoing: Outgoing = {}): Promise<JsonReply<T>> {
    return toJsonReply(await sendRequest(this.url + path, this.authorised(outgoing)));
  }

  seal(path: string, body: object | string | Buffer, now?: number): SealedRequest {
    if (!this.credentials.sealing) throw new Error('this site has no keys to seal with');
    const text = typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body);
    return new SealedRequest(this.credentials.sealing, path, text, now);
  }

  /** Takes a value to seal, or a request that `seal` has made. */
  async sendSealed<T>(path: string, body: object, outgoing: Outgoing = {}): Promise<JsonReply<T>> {
    const sealed = body instanceof SealedRequest ? body : this.seal(path, body);
    const request = this.authorised(withEnvelope(outgoing, sealed));
    return toJsonReply(await sendRequest(this.url + path, request), sealed);
  }

  /**
   * Like `sendSealed`, but holds back the last byte of the body, and resolves once the gateway has
   * let the head in and begun to read the body. The function that it resolves to sends that byte.
   */
  async holdSealed<T>(path: string, body: object): Promise<() => Promise<JsonReply<T>>> {
    const sealed = body instanceof SealedRequest ? body : this.seal(path, body);
    const bytes = Buffer.from(sealed.body);
    const outgoing = withEnvelope({ headers: { expect: '100-continue' } }, sealed);
    const headers = { ...this.authorised(outgoing).headers, 'content-length': `${bytes.length}` };
    const request = http.request(this.url + path, {
      method: 'POST',
      headers: Object.fromEntries(Object.entries(headers).filter(([, value]) => value)),
      agent: false,
    });
    const replied = once(request, 'response') as Promise<[IncomingMessage]>;
    request.write(bytes.subarray(0, -1));
    const refused = await Promise.race([
      once(request, 'continue').then(() => undefined),
      replied.then(([reply]) => reply),
    ]);
    if (refused) throw new Error(`the head was refused: ${refused.headers['brisal-error-code']}`);
    return async () => {
      request.end(bytes.subarray(-1));
      const [reply] = await replied;
      const text = (await buffer(reply)).toString();
      return toJsonReply({ status: reply.statusCode ?? 0, headers: reply.headers, text }, sealed);
    };
  }

  /** A chat with one reply. The members replace those of a plain greeting. */
  chat(members: object = {}, outgoing: Outgoing = {}): Promise<JsonReply<ChatLine>> {
    const body = { ...oneReplyChat, ...members };
    return this.credentials.sealing
      ? this.sendSealed('/api/chat', body, outgoing)
      : this.send('/api/chat', { ...outgoing, body: JSON.stringify(body) });
  }

  /** Resolves as soon as the stream has begun, and throws when the chat is refused. */
  async streamChat(members: object = {}, outgoing: Outgoing = {}): Promise<ChatStream> {
    const body = JSON.stringify({ ...greeting, ...members });
    const sealed = this.credentials.sealing && this.seal('/api/chat', body);
    const request = sealed ? withEnvelope(outgoing, sealed) : { ...outgoing, body };
    const reply = await openRequest(`${this.url}/api/chat`, this.authorised(request));
    if (reply.statusCode === 200) return new ChatStream(reply, sealed);
    reply.destroy();
    throw new Error(`the chat was refused: ${reply.headers['brisal-error-code']}`);
  }

  private authorised(outgoing: Outgoing): Outgoing {
    const authorization = `Bearer ${this.credentials.gatewayToken}`;
    return { ...outgoing, headers: { authorization, host: this.host, ...outgoing.headers } };
  }
}

/** Nothing is taken off the connection until a line is asked for. */
export class ChatStream {
  readonly lines = this.read();

  constructor(
    readonly reply: IncomingMessage,
    private readonly sealed?: SealedRequest,
  ) {}

  /** The lines that have not been read yet. */
  async rest(): Promise<ChatLine[]> {
    const lines = [];
    for await (const line of this.lines) lines.push(line);
    return lines;
  }

  /** The rest of the answer, put together. Throws when the stream ends in an error line. */
  async text(): Promise<string> {
    const lines = await this.rest();
    if (!lines.at(-1)?.done) throw new Error(`the stream ended with ${lines.at(-1)?.code}`);
    return lines.map((line) => line.message?.content).join('');
  }

  leave(): void {
    this.reply.destroy();
  }

  private async *read(): AsyncGenerator<ChatLine, void> {
    let unfinished = '';
    let seq = 0;
    for await (const chunk of this.reply.setEncoding('utf8')) {
      const lines = (unfinished + chunk).split('\n');
      unfinished = lines.pop() ?? '';
      for (const line of lines.filter(Boolean)) {
        yield JSON.parse(this.sealed ? this.sealed.openLine(seq++, line) : line);
      }
    }
  }
}

function withEnvelope(outgoing: Outgoing, { body }: SealedRequest): Outgoing {
  return { body, ...outgoing, headers: { 'content-type': sealedContentType, ...outgoing.headers } };
}

function toJsonReply<T>(reply: Reply, request?: SealedRequest): JsonReply<T> {
  const sealed = reply.headers['content-type'] === sealedContentType;
  const text = sealed && request ? request.openReply(reply.status, reply.text) : reply.text;
  const errorCode = reply.headers['brisal-error-code']?.toString();
  return { ...reply, errorCode, sealed, json: text ? JSON.parse(text) : undefined };
}
