// A shell whose every answer and event is up to the test.
import {
  previewDiscovery,
  previewGrant,
  previewSetups,
  previewSite,
  previewStatus,
} from '../../src/bridge/preview-data.ts';
import type {
  ImageLocalStatus,
  ImageMaintenanceStatus,
  SiteStatus,
  UiStatus,
} from '../../src/bridge/records.ts';
import type { ShellBackend } from './browser.ts';

export const host = 'www.example.org';
export const pairingPreview = { site_url: `https://${host}/`, host, insecure_dev: false };

export function pairedWith(site: Partial<SiteStatus> = {}): Partial<UiStatus> {
  return {
    site: { ...previewSite(pairingPreview.site_url, 'Sunrise Bakery'), ...site },
    tunnel: { status: 'connected', provider: 'cloudflare', endpoint_host: null, last_error: null },
  };
}

export const approvedImages: ImageLocalStatus = {
  state: 'ready',
  review_reason: null,
  host,
  endpoint: 'http://127.0.0.1:8188',
  model: 'z-image',
  grants: [previewGrant()],
  recipe: previewSetups.z_image_turbo_v1.limits,
};

export const noImages: ImageLocalStatus = {
  ...approvedImages,
  state: 'off',
  model: null,
  grants: [],
  recipe: null,
};

export const soundStore: ImageMaintenanceStatus = {
  revision: 'r1',
  needs_recovery: false,
  can_switch: true,
  cleanup_count: 0,
  jobs: [],
};

/** An answer that fails with this code. */
export function refuse(code: string, details: object = {}) {
  return () => Promise.reject({ code, message: 'Nie gezeigt.', ...details });
}

/** An answer that keeps the page waiting until the test gives it. */
export function heldAnswer() {
  let give: (value: unknown) => void = () => {};
  const given = new Promise((resolve) => (give = resolve));
  return { answer: () => given, give };
}

export class ScriptedShell implements ShellBackend {
  status: UiStatus;
  language = '';
  /** By command: a result, or a function that gives one. Any other command answers null. */
  readonly answers: Record<string, unknown>;
  emit: (event: string, payload: unknown) => Promise<void> = async () => {};
  private readonly calls: { command: string; args: object }[] = [];

  constructor(status: Partial<UiStatus> = {}, answers: Record<string, unknown> = {}) {
    this.status = { ...previewStatus(), dev_mode: false, device_name: 'Studio PC', ...status };
    this.answers = {
      startup_status: { state: 'ready' },
      app_info: () => ({ version: '0.1.7', language: this.language }),
      get_status: () => this.status,
      preview_pairing: pairingPreview,
      image_local_status: approvedImages,
      image_maintenance_status: soundStore,
      find_image_weights: previewDiscovery(),
      ...answers,
    };
  }

  attach(emit: ScriptedShell['emit']): void {
    this.emit = emit;
  }

  async invoke(command: string, args: object): Promise<unknown> {
    this.calls.push({ command, args });
    const answer = this.answers[command] ?? null;
    return typeof answer === 'function' ? answer(args) : answer;
  }

  /** The arguments of each call of this command so far. */
  sent(command: string): object[] {
    return this.calls.filter((call) => call.command === command).map((call) => call.args);
  }

  /** Changes the status, and resolves once the page has handled the event. */
  publish(change: Partial<UiStatus> = {}): Promise<void> {
    this.status = { ...this.status, ...change };
    return this.emit('status', this.status);
  }
}
