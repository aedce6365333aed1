// A stand-in for a WordPress site that speaks the whole of docs/site-api.md.
import crypto from 'node:crypto';
import type { ServerResponse } from 'node:http';
import type { SiteCredentials } from './gateway-client.ts';
import { HttpPeer, sendError, sendJson, type PeerRequest } from './http.ts';
import type { ProvisioningPeer } from './provisioning.ts';
import { newSecret, sha256Hex } from './sealing.ts';

const namespace = 'brisal-ai-connector/v1';
const codeAlphabet = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';

export const siteRoutes = {
  index: '/wp-json/',
  pair: `/wp-json/${namespace}/pair`,
  heartbeat: `/wp-json/${namespace}/heartbeat`,
  rotate: `/wp-json/${namespace}/rotate`,
  unpair: `/wp-json/${namespace}/unpair`,
};

export interface SiteSecrets {
  connector_token: string;
  gateway_token: string;
  e2e_key: string;
}

export interface SiteLink {
  connectorId: string;
  devicePublicKey: string;
  secrets: SiteSecrets;
  /** Takes the place of `secrets` with the first request that bears its connector token. */
  pending?: SiteSecrets;
  /** The last one that the connector reported. */
  endpointUrl?: string;
  revoked?: boolean;
}

export interface StatusReport extends Record<string, unknown> {
  state: string;
  endpoint_url?: string;
  capabilities?: string[];
  models: { name: string }[];
  device_name: string;
}

interface PairRequest extends SiteSecrets {
  code: string;
  connector_id: string;
  e2e_public_key: string;
  provisioning_mode: string;
}

export class SitePeer extends HttpPeer {
  name = 'Bäckerei Sonnenschein';
  e2e = true;
  /** Members that take the place of the pair reply's own. */
  pairReply: object = {};
  /** The zones that the site allows for the endpoint, in place of the provisioning service's. */
  endpointZones?: string[];
  /** By how much the site's clock is ahead. */
  clockSkewSeconds = 0;
  /** What the site says its time is, in place of its clock. */
  serverTime?: string;
  /** Stays true until a rotation is committed. */
  wantsRotation = false;
  link?: SiteLink;
  /** The heartbeats that were accepted. */
  readonly reports: StatusReport[] = [];
  /** Every code, ticket, token and key that the site has seen. */
  readonly everySecret: string[] = [];
  private code?: string;

  /** Without a provisioning service, the site asks for no tunnel and calls the gateway directly. */
  constructor(public provisioning?: ProvisioningPeer) {
    super();
  }

  /** What the site would call the gateway with now. */
  get credentials(): SiteCredentials {
    if (!this.link) throw new Error('the site is not paired');
    const { connectorId, devicePublicKey, secrets } = this.link;
    const sealing = { connectorId, devicePublicKey, e2eKey: secrets.e2e_key };
    return { gatewayToken: secrets.gateway_token, sealing: this.e2e ? sealing : undefined };
  }

  /** Good for one pairing, in the form that the site's owner reads. */
  newCode(): string {
    const draw = () => codeAlphabet.charAt(crypto.randomInt(codeAlphabet.length));
    this.code = Array.from({ length: 8 }, draw).join('');
    const shown = `${this.code.slice(0, 4)}-${this.code.slice(4)}`;
    this.everySecret.push(this.code, shown);
    return shown;
  }

  newPairingLink(): string {
    return `brisalai://pair?${new URLSearchParams({ v: '1', site: this.url, code: this.newCode() })}`;
  }

  revoke(): void {
    if (this.link) this.link.revoked = true;
  }

  protected respond(response: ServerResponse, { path, headers, body }: PeerRequest) {
    if (path === siteRoutes.index) {
      return sendJson(response, { home: this.url, namespaces: ['wp/v2', namespace] });
    }
    if (!Object.values(siteRoutes).includes(path)) return sendError(response, 404, 'rest_no_route');
    const request = JSON.parse(body);
    if (path === siteRoutes.pair) return this.pair(response, request);

    const { link } = this;
    if (!link || link.connectorId !== request.connector_id) {
      return sendError(response, 404, 'connector_unknown');
    }
    if (!this.admit(link, headers.authorization)) return sendError(response, 401, 'unauthorized');
    if (link.revoked) return sendError(response, 401, 'connector_revoked');

    if (path === siteRoutes.heartbeat) return sendJson(response, this.heartbeat(link, request));
    if (path === siteRoutes.rotate) {
      link.pending = this.completeSecrets(request);
      return sendJson(response, { connector_token: link.pending.connector_token });
    }
    this.link = undefined;
    return sendJson(response, {});
  }

  private pair(response: ServerResponse, request: PairRequest) {
    if (request.code !== this.code) return sendError(response, 403, 'pairing_code_invalid');
    this.code = undefined;
    const secrets = this.completeSecrets(request);
    this.link = {
      connectorId: request.connector_id,
      devicePublicKey: request.e2e_public_key,
      secrets,
    };
    return sendJson(response, {
      site: { url: this.url, name: this.name },
      heartbeat: { interval: 60, offline_after: 180 },
      connector_token: secrets.connector_token,
      heartbeat_url: this.url + siteRoutes.heartbeat,
      rotate_url: this.url + siteRoutes.rotate,
      unpair_url: this.url + siteRoutes.unpair,
      e2e: this.e2e,
      provisioning: this.grant(request.provisioning_mode),
      ...this.pairReply,
    });
  }

  private grant(asked: string) {
    if (asked === 'custom') return { mode: 'custom' };
    if (!this.provisioning) return { mode: 'none' };
    const { url, zone } = this.provisioning;
    const ticket = this.provisioning.newTicket();
    this.everySecret.push(ticket);
    const endpoint_zone_suffixes = this.endpointZones ?? [zone];
    return { mode: 'cloudflare', service_url: url, ticket, endpoint_zone_suffixes };
  }

  private completeSecrets({ gateway_token, e2e_key }: SiteSecrets): SiteSecrets {
    const secrets = { connector_token: newSecret('bac_ct_'), gateway_token, e2e_key };
    this.everySecret.push(...Object.values(secrets).filter(Boolean));
    return secrets;
  }

  private admit(link: SiteLink, authorization?: string): boolean {
    if (link.pending && authorization === `Bearer ${link.pending.connector_token}`) {
      link.secrets = link.pending;
      link.pending = undefined;
      this.wantsRotation = false;
    }
    return authorization === `Bearer ${link.secrets.connector_token}`;
  }

  private heartbeat(link: SiteLink, report: StatusReport) {
    this.reports.push(report);
    link.endpointUrl = report.endpoint_url ?? link.endpointUrl;
    return {
      server_time:
        this.serverTime ?? new Date(Date.now() + this.clockSkewSeconds * 1000).toISOString(),
      heartbeat: null,
      rotate: this.wantsRotation,
      gateway_token_sha256: sha256Hex(link.secrets.gateway_token),
    };
  }
}
