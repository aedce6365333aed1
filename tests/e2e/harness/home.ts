// The driver's home folder: what a test puts there before a start, and reads there afterwards.
import { randomUUID } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { SiteCredentials } from '../../peers/gateway-client.ts';
import { newSecret, newX25519Key, sha256Hex } from '../../peers/sealing.ts';

/** A loopback address at which nothing listens. */
export const nowhere = '127.0.0.1:9';

type Members = Record<string, unknown>;

export interface StoredConfig extends Members {
  connector_id: string;
  sites?: Members[];
}

export interface SeededSite extends SiteCredentials {
  hostKey: string;
  connectorToken: string;
}

export class Home {
  /** Its name has blanks, and letters that no single Windows code page holds. */
  readonly dir = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'brisal Größe Юля ')));

  /** Unless told otherwise, the connector stays away from an Ollama that this machine may have. */
  constructor(config: Members = {}) {
    const base = { connector_id: randomUUID(), ollama_url: `http://${nowhere}` };
    this.write('config.json', { ...base, ...config });
  }

  path(...names: string[]): string {
    return path.join(this.dir, ...names);
  }

  /** Empty for a file that does not exist. */
  read(name: string): string {
    return fs.existsSync(this.path(name)) ? fs.readFileSync(this.path(name), 'utf8') : '';
  }

  write(name: string, content: string | object): void {
    fs.mkdirSync(path.dirname(this.path(name)), { recursive: true });
    fs.writeFileSync(
      this.path(name),
      typeof content === 'string' ? content : JSON.stringify(content),
    );
  }

  get config(): StoredConfig {
    return JSON.parse(this.read('config.json'));
  }

  get secrets(): Record<string, string> {
    return JSON.parse(this.read('secrets.json') || '{}');
  }

  get log(): string {
    return this.read('logs/connector.log');
  }

  /** The lines of the log that hold all of these texts. */
  logLines(...texts: string[]): string[] {
    return this.log.split('\n').filter((line) => line && texts.every((t) => line.includes(t)));
  }

  updateConfig(members: Members): void {
    this.write('config.json', { ...this.config, ...members });
  }

  updateSecrets(entries: Record<string, string>): void {
    this.write('secrets.json', { ...this.secrets, ...entries });
  }

  /** Puts a folder in the file's place, so that it can be neither read nor saved. Gives the undo. */
  obstruct(name: string): () => void {
    const [file, aside] = [this.path(name), this.path(`${name}.aside`)];
    fs.renameSync(file, aside);
    fs.mkdirSync(file);
    return () => {
      fs.rmdirSync(file);
      fs.renameSync(aside, file);
    };
  }

  /** Leaves what a pairing would, for a site that is never reached and needs no tunnel. */
  seedSite({ e2e = true, site = {} }: { e2e?: boolean; site?: Members } = {}): SeededSite {
    const api = `https://${nowhere}/wp-json/brisal-ai-connector/v1`;
    const record = {
      site_url: `https://${nowhere}/`,
      host_key: nowhere,
      site_name: 'Testseite',
      rest_base: `https://${nowhere}/wp-json/`,
      heartbeat_url: `${api}/heartbeat`,
      rotate_url: `${api}/rotate`,
      unpair_url: `${api}/unpair`,
      endpoint_zone_suffixes: [],
      heartbeat_interval_secs: 900,
      offline_after_secs: 1800,
      provisioning_mode: 'none',
      state: 'active',
      paired_at: Math.floor(Date.now() / 1000),
      e2e,
      ...site,
    };
    const hostKey = record.host_key;
    const device = newX25519Key();
    const gatewayToken = newSecret('bac_gt_');
    const connectorToken = newSecret('bac_ct_');
    const e2eKey = newSecret('bac_ek_');

    this.updateConfig({ sites: [record] });
    this.updateSecrets({
      'identity:x25519': device.secretKey,
      [`site:${hostKey}:connector_token`]: connectorToken,
      [`site:${hostKey}:gateway_auth`]: JSON.stringify({
        current: sha256Hex(gatewayToken),
        e2e: e2e ? { psk: e2eKey } : undefined,
        pairing_id: randomUUID(),
      }),
    });
    const connectorId = this.config.connector_id;
    const sealing = e2e ? { connectorId, devicePublicKey: device.publicKey, e2eKey } : undefined;
    return { hostKey, gatewayToken, connectorToken, sealing };
  }

  close(): void {
    fs.rmSync(this.dir, { recursive: true, force: true, maxRetries: 5 });
  }
}
