// The connector amid stand-ins for all that it pairs with: site, provisioning service, tunnel
// client and Ollama.
import { GatewayClient } from '../../peers/gateway-client.ts';
import { OllamaPeer } from '../../peers/ollama.ts';
import { ProvisioningPeer } from '../../peers/provisioning.ts';
import { SitePeer } from '../../peers/site.ts';
import { newTunnelToken, TunnelPeer } from '../../peers/tunnel.ts';
import { Connector, type DriverOptions } from './connector.ts';
import type { Home } from './home.ts';
import { programPath, targetPath } from './target.ts';
import { waitFor } from './wait.ts';

export interface TestbedOptions {
  /** Whose tunnel leads to the gateway: the cloud's (the default), the owner's, or none at all. */
  mode?: 'cloud' | 'custom' | 'none';
  /** Members of `config.json`. */
  config?: Record<string, unknown>;
  /** In milliseconds, under the names that the driver reads. */
  timings?: Record<string, number>;
  /** The zone of the provisioning service's endpoints. */
  zone?: string;
  /** The file to run as the tunnel client. */
  tunnelProgram?: string;
  env?: Record<string, string>;
  openFiles?: DriverOptions['openFiles'];
}

export interface PairingOutcome {
  host: string;
  site_name: string;
  confirmed: boolean;
  last_error: string | null;
}

/** The members of the window's status that tests ask about. */
export interface Status extends Record<string, unknown> {
  site: { link: string; last_error: string | null; next_retry_in_secs: number | null } | null;
  tunnel: { status: string; endpoint_host: string | null; last_error: string | null };
  models: { name: string; enabled: boolean }[];
  load: Record<string, unknown>;
  cleanup_pending: boolean;
}

/** Regular heartbeats and clean-up retries keep their real pace, so a test sees only its own. */
const briskTimings = {
  verify_interval: 20,
  heartbeat_gather: 20,
  heartbeat_retry_base: 50,
  heartbeat_retry_max: 200,
  tunnel_ready_interval: 50,
  tunnel_backoff_base: 50,
};

export class Testbed {
  readonly ollama = new OllamaPeer();
  readonly provisioning: ProvisioningPeer;
  readonly site: SitePeer;
  readonly tunnel: TunnelPeer;
  readonly ownTunnel = { hostname: 'ai.example.com', token: newTunnelToken() };
  /** Made by `start`, since its arguments name the peers' ports. */
  connector!: Connector;

  constructor(
    readonly home: Home,
    private readonly options: TestbedOptions = {},
  ) {
    this.provisioning = new ProvisioningPeer(options.zone);
    this.site = new SitePeer(options.mode === 'none' ? undefined : this.provisioning);
    this.tunnel = new TunnelPeer(home.path('cloudflared'));
  }

  /** The way in as the site knows it now, with the Host header that a tunnel would leave. */
  get gateway(): GatewayClient {
    const endpoint = this.site.link?.endpointUrl;
    if (!endpoint) throw new Error('the site knows no endpoint');
    const url = () => this.connector.url;
    return new GatewayClient(url, this.site.credentials, new URL(endpoint).host);
  }

  async start(): Promise<this> {
    const { mode, timings, tunnelProgram = programPath('tunnel-peer'), env } = this.options;
    await Promise.all(this.servers.map((server) => server.listen()));
    this.home.updateConfig({ ollama_url: this.ollama.url });

    const args = [
      ...['--dev', '--tunnel', targetPath(tunnelProgram)],
      ...['--service-origin', this.provisioning.url, '--endpoint-domain', this.provisioning.zone],
    ];
    const BRISAL_DRIVER_TIMINGS = Object.entries({ ...briskTimings, ...timings })
      .map((timing) => timing.join('='))
      .join();
    const { openFiles } = this.options;
    this.connector = new Connector(this.home, {
      args,
      env: { BRISAL_DRIVER_TIMINGS, ...env },
      openFiles,
    });
    await this.connector.start();
    if (mode === 'custom') await this.connector.command('use_custom_tunnel', this.ownTunnel);
    return this;
  }

  /** The wizard's two steps. A refusal throws a `CommandError`. */
  async pair(
    site: { url: string; newCode(): string | Promise<string> } = this.site,
  ): Promise<PairingOutcome> {
    const entered = { site: site.url, code: await site.newCode() };
    const { host } = await this.connector.command<{ host: string }>('preview_pairing', entered);
    return this.connector.command('confirm_pairing', { confirmedHost: host });
  }

  /** The window's status, as soon as it is acceptable. */
  status(accept: (status: Status) => unknown = () => true): Promise<Status> {
    return waitFor(async () => {
      const status = await this.connector.command<Status>('get_status');
      return Boolean(accept(status)) && status;
    }, `a status with ${accept}`);
  }

  /** Leaves the home folder to whoever made it. */
  async close(): Promise<void> {
    try {
      await this.connector?.close();
    } finally {
      await Promise.all(this.servers.map((server) => server.close()));
    }
  }

  private get servers() {
    return [this.ollama, this.provisioning, this.site];
  }
}
