// Answers every command from canned data, so that the page can be tried without the core.
import { defaultComfyEndpoint, unlimitedExpiry } from '../model/approval';
import { imageHostOf } from '../model/status';
import { secondsPerDay, sleep } from '../model/time';
import { exampleSite } from '../model/wizard';
import type { ApprovalRequest, ConnectorApi } from './connector-api';
import {
  digestOf,
  previewDiscovery,
  previewGrant,
  type PreviewSetup,
  previewSetups,
  previewSite,
  previewStatus,
  previewVersion,
  previewWeightPath,
  wholeSecond,
} from './preview-data';
import type {
  ApprovalPreview,
  CheckReport,
  CommandError,
  ConnectorEvents,
  ImageGrantSummary,
  ImageLocalStatus,
  ImageMaintenanceStatus,
  ImageState,
  PairingPreview,
  UiStatus,
  WeightRole,
} from './records';

const delaysMs = { statusPush: 3000, search: 350, check: 500, pairing: 900 };
const confirmationWindowSecs = 120;
const minTokenLength = 40;

const sceneImageStates = new Map<string, ImageState>([
  ['images-checking', 'checking'],
  ['images-review', 'needs_review'],
  ['images-busy', 'busy'],
]);

const refusal = (code: string): CommandError => ({ code, message: '' });

export class PreviewBridge implements ConnectorApi {
  readonly preview = true;

  private readonly status = previewStatus();
  private readonly statusListeners: ((status: UiStatus) => void)[] = [];
  private pendingPairing: PairingPreview | null = null;
  private pendingApproval: ApprovalPreview | null = null;
  private setup: PreviewSetup | null = null;
  private grants: ImageGrantSummary[] = [];

  constructor(private readonly scene: string) {
    if (scene.startsWith('images')) {
      this.status.site = previewSite('https://vorschau.example/', 'Vorschau');
      if (scene !== 'images-setup') {
        this.setup = previewSetups.z_image_turbo_v1;
        this.grants = [previewGrant()];
      }
    }
    setInterval(() => this.push(), delaysMs.statusPush);
  }

  async on<Name extends keyof ConnectorEvents>(
    event: Name,
    handler: (payload: ConnectorEvents[Name]) => void,
  ) {
    if (event === 'status') this.statusListeners.push(handler as (status: UiStatus) => void);
  }

  async appInfo() {
    return { version: previewVersion, dev_mode: true, language: navigator.language, os: 'macos' };
  }

  async getStatus() {
    return structuredClone(this.status);
  }

  async checkConnection(): Promise<CheckReport> {
    await sleep(delaysMs.check);
    const { site, tunnel } = this.status;
    return { ollama: 'running', models: 2, wordpress: site && { Ok: null }, tunnel: tunnel.status };
  }

  async refreshModels() {
    this.push();
  }

  async openOllama() {}

  async exportDiagnostics() {
    return '~/Downloads/brisal-ai-connector-diagnose-vorschau.json';
  }

  async setPaused(paused: boolean) {
    this.push({ paused });
  }

  async setModelEnabled(name: string, enabled: boolean) {
    const models = this.status.models.map((m) => (m.name === name ? { ...m, enabled } : m));
    this.push({ models });
  }

  async setDeviceName(name: string) {
    this.push({ device_name: name });
  }

  async setAutostart(autostart: boolean) {
    this.push({ autostart });
    return autostart;
  }

  async setLanguage() {}

  async useCustomTunnel(typed: string, token: string) {
    const hostname = typed
      .trim()
      .replace(/^https?:\/\/|\/+$/g, '')
      .toLowerCase();
    if (!/^([a-z0-9-]+\.)+[a-z]{2,}$/.test(hostname)) throw refusal('custom_hostname_invalid');
    if (`.${hostname}`.endsWith(`.${BRISAL_CLOUD_DOMAIN}`)) {
      throw refusal('custom_hostname_reserved');
    }
    if (token.trim().length < minTokenLength) throw refusal('custom_token_invalid');
    const { origin } = this.status.connection;
    this.push({ connection: { mode: 'custom', hostname, tunnel_id: 'vorschau', origin } });
  }

  async useBrisalconnectCloud() {
    this.push({ connection: previewStatus().connection });
  }

  async previewPairing(site: string, code: string) {
    if (code.toUpperCase().replace(/[^A-Z0-9]/g, '').length !== 8) throw refusal('invalid_code');
    const address = site.includes('://') ? site : `https://${site}`;
    if (!URL.canParse(address)) throw refusal('invalid_site_url');
    const url = new URL(address);
    this.pendingPairing = {
      site_url: url.origin + url.pathname,
      host: url.hostname,
      insecure_dev: url.protocol === 'http:',
    };
    return this.pendingPairing;
  }

  async cancelPairing() {
    this.pendingPairing = null;
  }

  async confirmPairing(host: string) {
    const pending = this.pendingPairing;
    if (pending?.host !== host) throw refusal('not_confirmed');
    await sleep(delaysMs.pairing);
    if (host === new URL(exampleSite).hostname) {
      throw { ...refusal('site_address_mismatch'), hint: `https://www.${host}/` };
    }
    const site = previewSite(pending.site_url, 'Beispiel-Website');
    const endpoint_host = `vorschau.${BRISAL_CLOUD_DOMAIN}`;
    this.push({
      site,
      tunnel: { status: 'connected', provider: 'cloudflare', endpoint_host, last_error: null },
    });
    return { host, site_name: site.name, confirmed: true, last_error: null };
  }

  async unpair() {
    this.pendingApproval = null;
    this.grants = [];
    this.push({ site: null, tunnel: previewStatus().tunnel });
    return {
      wordpress_notified: true,
      provisioning_deleted: true,
      secrets_removed: true,
      complete: true,
    };
  }

  async retryCleanup() {
    return [];
  }

  async imageLocalStatus(): Promise<ImageLocalStatus> {
    const state = this.imageState();
    return {
      state,
      review_reason: state === 'needs_review' ? 'image_journal_locked' : null,
      host: imageHostOf(this.status),
      endpoint: this.setup && defaultComfyEndpoint,
      model: this.setup?.model ?? null,
      grants: [...this.grants],
      recipe: this.setup?.limits ?? null,
    };
  }

  async imageMaintenanceStatus(): Promise<ImageMaintenanceStatus> {
    const state = this.imageState();
    return {
      revision: 'synthetic-maintenance',
      needs_recovery: state === 'needs_review',
      can_switch: state === 'ready' || state === 'busy',
      cleanup_count: 0,
      jobs: [],
    };
  }

  async maintainImages() {}

  async recheckImageFiles() {}

  async chooseImageWeights(role: WeightRole) {
    return previewWeightPath(role);
  }

  async chooseImageModelFolder() {
    return '/synthetic/MoreModels';
  }

  async findImageWeights() {
    await sleep(delaysMs.search);
    return previewDiscovery();
  }

  async previewImageApproval(request: ApprovalRequest) {
    const hasAllFiles = request.path ? request.encoderPath && request.vaePath : this.setup;
    if (request.recipe === 'z_image_turbo_v1' && !hasAllFiles) throw refusal('image_input_invalid');
    const host = imageHostOf(this.status);
    if (!host) throw refusal('image_job_unavailable');

    const { model, limits, weights } = previewSetups[request.recipe];
    const now = wholeSecond();
    this.pendingApproval = {
      nonce: 'synthetic-approval',
      host,
      product: request.product,
      checkpoint: weights[0].file,
      model,
      weights_sha256: digestOf('a'),
      weights,
      recipe: limits,
      workflow_revision: digestOf('b'),
      expires_at: request.days === 0 ? unlimitedExpiry : now + request.days * secondsPerDay,
      confirm_before: now + confirmationWindowSecs,
      adopts_pairing_metadata: false,
      replaces_model: request.replaceModel ?? false,
    };
    return this.pendingApproval;
  }

  async confirmImageApproval(nonce: string, acknowledged: boolean) {
    const approval = this.pendingApproval;
    if (approval?.nonce !== nonce || !acknowledged || approval.host !== imageHostOf(this.status)) {
      throw refusal('image_job_unavailable');
    }
    const { product, workflow_revision, model, expires_at } = approval;
    const identity = { grant: crypto.randomUUID(), grant_revision: 1 };
    const grant = { ...identity, product, workflow_revision, model, expires_at };
    this.grants = approval.replaces_model ? [grant] : [...this.grants, grant];
    this.setup = previewSetups[approval.recipe.recipe];
    this.pendingApproval = null;
    return grant;
  }

  async cancelImageApproval() {
    this.pendingApproval = null;
  }

  async revokeImageApproval(grant: string, revision: number) {
    this.grants = this.grants.filter((g) => g.grant !== grant || g.grant_revision !== revision);
  }

  private imageState(): ImageState {
    return sceneImageStates.get(this.scene) ?? (this.setup ? 'ready' : 'off');
  }

  /** Each listener gets a copy, so that none can change the bridge's own status. */
  private push(change: Partial<UiStatus> = {}) {
    Object.assign(this.status, change);
    for (const listener of this.statusListeners) listener(structuredClone(this.status));
  }
}
