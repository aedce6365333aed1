// A stand-in for the public DNS-over-HTTPS resolver, with its JSON interface.
import type { ServerResponse } from 'node:http';
import { HttpPeer, sendJson, type PeerRequest } from './http.ts';

const [noError, noSuchName] = [0, 3];
const addressRecord = 1;

export class ResolverPeer extends HttpPeer {
  /** Every name below `zone` has this one address. */
  constructor(
    private readonly zone: string,
    private readonly address: string,
  ) {
    super();
  }

  protected respond(response: ServerResponse, { path, query, headers }: PeerRequest) {
    if (path !== '/dns-query' || headers.accept !== 'application/dns-json') {
      return response.writeHead(400).end();
    }
    const name = query.get('name');
    if (!name?.endsWith(`.${this.zone}`)) return sendJson(response, { Status: noSuchName });
    const answer = { name, type: addressRecord, TTL: 300, data: this.address };
    return sendJson(response, {
      Status: noError,
      Answer: query.get('type') === 'A' ? [answer] : [],
    });
  }
}
