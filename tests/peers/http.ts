// What the stand-in peers share: a loopback server that remembers its requests, and a client
// that, unlike fetch, sends any header it is given.
import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { buffer } from 'node:stream/consumers';

export interface PeerRequest {
  method: string;
  path: string;
  query: URLSearchParams;
  headers: http.IncomingHttpHeaders;
  body: string;
  /** The caller closed the connection before the reply was complete. */
  abandoned: boolean;
  /** Whether the connection that it came on has been closed on both sides. */
  connectionClosed: () => boolean;
}

export type Responder = (response: http.ServerResponse, request: PeerRequest) => unknown;

export function sendJson(response: http.ServerResponse, value: unknown, status = 200): void {
  response.writeHead(status, { 'content-type': 'application/json' }).end(JSON.stringify(value));
}

/** In the envelope that the site and the provisioning service use. */
export function sendError(response: http.ServerResponse, status: number, code: string): void {
  sendJson(response, { error: { code } }, status);
}

const [firstHandedPort = 0] = fs
  .readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8')
  .split(/\s+/)
  .map(Number);

/** Ollama's own port, which the connector refuses as ComfyUI's: a stand-in ComfyUI there fails. */
const ollamaPort = 11434;

/**
 * A port below those that the system hands out for port 0, or else 0. A port that it handed out
 * may go to another program in the moment that a peer is closed, and the peer could not come back.
 */
function unhandedPort(): number {
  const lowest = 10_000;
  if (firstHandedPort <= lowest) return 0;
  for (;;) {
    const port = lowest + Math.floor(Math.random() * (firstHandedPort - lowest));
    if (port !== ollamaPort) return port;
  }
}

export abstract class HttpPeer {
  readonly requests: PeerRequest[] = [];
  port = 0;
  /** While this holds, every request has its connection cut, and the port stays taken. */
  down = false;
  /**
   * While this holds, each reply is followed by the end of its connection, which the reply does not
   * announce; the peer then waits for the caller to close its side.
   */
  closesAfterEveryReply = false;
  /** For a script that does something first, and then answers as ever. */
  readonly ordinary: Responder = (response, request) => this.respond(response, request);
  /** Does what is asked, but its reply never arrives. */
  readonly mute: Responder = (response, request) =>
    this.respond(new http.ServerResponse(response.req), request);
  private readonly scripts = new Map<string, Responder[]>();
  private readonly server = http.createServer((request, response) => {
    this.serve(request, response).catch((error: unknown) => {
      // A caller may leave at any moment; anything else is a fault of the test.
      if (!request.socket.destroyed) throw error;
    });
  });

  /** The peer's ordinary behaviour. */
  protected abstract respond(response: http.ServerResponse, request: PeerRequest): unknown;

  get url(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  /** After `close`, this brings the peer back under the same address. */
  async listen(): Promise<this> {
    this.server.keepAliveTimeout = 0;
    for (let tries = 1; ; ++tries) {
      const port = this.port || unhandedPort();
      try {
        await once(this.server.listen(port, '127.0.0.1'), 'listening');
        break;
      } catch (error) {
        if (this.port || (error as NodeJS.ErrnoException).code !== 'EADDRINUSE' || tries === 50) {
          throw error;
        }
      }
    }
    this.port = (this.server.address() as AddressInfo).port;
    return this;
  }

  async close(): Promise<void> {
    if (!this.server.listening) return;
    const closed = once(this.server.close(), 'close');
    this.server.closeAllConnections();
    await closed;
  }

  /** The next requests for `path` get these answers, one each, in place of the ordinary one. */
  script(path: string, ...responders: Responder[]): void {
    this.scripts.set(path, [...(this.scripts.get(path) ?? []), ...responders]);
  }

  requestsTo(path: string): PeerRequest[] {
    return this.requests.filter((request) => request.path === path);
  }

  private async serve(incoming: http.IncomingMessage, response: http.ServerResponse) {
    if (this.down) return void response.destroy();
    const url = new URL(incoming.url ?? '/', this.url);
    const request: PeerRequest = {
      method: incoming.method ?? '',
      path: url.pathname,
      query: url.searchParams,
      headers: incoming.headers,
      body: (await buffer(incoming)).toString(),
      abandoned: false,
      connectionClosed: () => incoming.socket.destroyed,
    };
    response.on('close', () => (request.abandoned = !response.writableFinished));
    // The reply lets go of its socket once it has finished.
    const { socket } = response;
    if (this.closesAfterEveryReply) response.on('finish', () => socket?.end());
    this.requests.push(request);
    const scripted = this.scripts.get(request.path)?.shift();
    await (scripted ? scripted(response, request) : this.respond(response, request));
  }
}

export interface Outgoing {
  /** POST when there is a body, and otherwise GET. */
  method?: string;
  /** An undefined value leaves the header out. */
  headers?: Record<string, string | undefined>;
  body?: string | Buffer;
  signal?: AbortSignal;
  /** Without one, the request has a connection of its own. */
  agent?: http.Agent;
}

export interface Reply {
  status: number;
  headers: http.IncomingHttpHeaders;
  text: string;
}

/** Resolves as soon as the reply's head has arrived. */
export function openRequest(url: string, outgoing: Outgoing = {}): Promise<http.IncomingMessage> {
  const { body, signal, agent = false, method = body === undefined ? 'GET' : 'POST' } = outgoing;
  const headers = Object.fromEntries(
    Object.entries(outgoing.headers ?? {}).filter(([, value]) => value !== undefined),
  );
  return new Promise((resolve, reject) => {
    http.request(url, { method, headers, signal, agent }, resolve).on('error', reject).end(body);
  });
}

export async function sendRequest(url: string, outgoing: Outgoing = {}): Promise<Reply> {
  const reply = await openRequest(url, outgoing);
  const text = (await buffer(reply)).toString();
  return { status: reply.statusCode ?? 0, headers: reply.headers, text };
}
