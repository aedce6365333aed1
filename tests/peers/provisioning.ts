// A stand-in for the cloud's provisioning service. It verifies the signature of every request.
import crypto from 'node:crypto';
import type { ServerResponse } from 'node:http';
import { HttpPeer, sendError, sendJson, type PeerRequest } from './http.ts';
import { sha256Hex } from './sealing.ts';
import { newTunnelToken } from './tunnel.ts';

export const provisionPath = '/v1/connectors/provision';

export interface Registration {
  /** The Ed25519 key, in base64url. */
  publicKey: string;
  host: string;
  token: string;
  originPort: number;
}

const signatureForm = /^v1; id=([^;]+); ts=(\d+); nonce=([\w-]{22}); sig=([\w-]{86})$/;
const maxClockSkewSeconds = 300;

export class ProvisioningPeer extends HttpPeer {
  /** By connector id. */
  readonly registrations = new Map<string, Registration>();
  /** Members that take the place of the granted tunnel's own. */
  tunnelGrant: { tunnel_id?: string; token?: string } = {};
  /** The zone in which the granted endpoint lies, in place of its own. */
  endpointZone?: string;
  /** Writes the granted endpoint's URL around its host. */
  endpointUrl = (host: string) => `https://${host}`;
  /** The ticket that each new one is, in place of a random one. */
  ticketForm?: string;
  private readonly tickets = new Set<string>();
  private readonly nonces = new Set<string>();

  constructor(readonly zone = 'cloud.test') {
    super();
  }

  /** Good for one registration. A site hands it to the connector. */
  newTicket(): string {
    const ticket = this.ticketForm ?? crypto.randomBytes(24).toString('base64url');
    this.tickets.add(ticket);
    return ticket;
  }

  protected respond(response: ServerResponse, request: PeerRequest) {
    const body = JSON.parse(request.body || '{}');
    const isNew = request.path === provisionPath;
    const id: string = isNew ? body.connector_id : request.path.replace('/v1/connectors/', '');
    const known = this.registrations.get(id);
    const publicKey: string | undefined = known?.publicKey ?? body.public_key;
    if (!publicKey) return sendError(response, 404, 'connector_unknown');
    if (!this.isSigned(request, id, publicKey)) return sendError(response, 401, 'bad_signature');

    if (isNew && request.method === 'POST') {
      if (!this.tickets.delete(body.ticket)) return sendError(response, 403, 'ticket_invalid');
      return sendJson(response, this.register(id, publicKey, body.origin_port), 201);
    }
    if (known && request.method === 'PATCH') known.originPort = body.origin_port;
    else if (request.method === 'DELETE') this.registrations.delete(id);
    else return sendError(response, 405, 'method_not_allowed');
    return response.writeHead(204).end();
  }

  private register(id: string, publicKey: string, originPort: number) {
    const label = Array.from(crypto.randomBytes(26), (byte) => base32Digit(byte % 32)).join('');
    const host = `${label}.${this.endpointZone ?? this.zone}`;
    const { tunnel_id = crypto.randomUUID(), token = newTunnelToken(tunnel_id) } = this.tunnelGrant;
    this.registrations.set(id, { publicKey, host, token, originPort });
    return {
      connector_id: id,
      tunnel: { provider: 'cloudflare', tunnel_id, token },
      endpoint_url: this.endpointUrl(host),
    };
  }

  private isSigned({ method, path, headers, body }: PeerRequest, id: string, x: string): boolean {
    const [, signer, ts, nonce = '', signature = ''] =
      signatureForm.exec(String(headers['brisal-signature'])) ?? [];
    const isFresh = Math.abs(Date.now() / 1000 - Number(ts)) <= maxClockSkewSeconds;
    if (signer !== id || !isFresh || this.nonces.has(nonce)) return false;
    this.nonces.add(nonce);

    const signed = ['BRISAL-CONNECTOR-V1', method, path, ts, nonce, sha256Hex(body)].join('\n');
    const key = crypto.createPublicKey({ format: 'jwk', key: { kty: 'OKP', crv: 'Ed25519', x } });
    return crypto.verify(null, Buffer.from(signed), key, Buffer.from(signature, 'base64url'));
  }
}

function base32Digit(value: number): string {
  return 'abcdefghijklmnopqrstuvwxyz234567'.charAt(value);
}
