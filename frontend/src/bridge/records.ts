// The JSON records that the desktop commands return and the shell's events carry.

export type StartupPhase = 'credentials' | 'images' | 'connections';

export type StartupStatus =
  | { state: 'loading'; phase: StartupPhase }
  | { state: 'ready' }
  | { state: 'failed'; code: string };

export interface AppInfo {
  version: string;
  dev_mode: boolean;
  language: string;
  os: string;
}

export type OllamaState = 'running' | 'stopped' | 'not_installed' | 'incompatible';
export type SiteLinkState = 'not_paired' | 'pairing' | 'connected' | 'offline' | 'revoked';
export type TunnelState = 'connected' | 'connecting' | 'disconnected' | 'disabled';
export type ConnectionMode = 'cloud' | 'custom';

export interface ModelStatus {
  name: string;
  family: string;
  parameter_size: string;
  quantization: string;
  size_bytes: number;
  context_length: number;
  capabilities: string[];
  enabled: boolean;
}

export interface SiteStatus {
  site_url: string;
  host: string;
  name: string;
  link: SiteLinkState;
  last_heartbeat_at: number | null;
  last_error: string | null;
  next_retry_in_secs: number | null;
  e2e: boolean;
}

export interface TunnelStatus {
  status: TunnelState;
  provider: string;
  endpoint_host: string | null;
  last_error: string | null;
}

export interface LoadStatus {
  active: number;
  queued: number;
  image_store_reopened?: boolean;
  image_check?: 'off' | 'checking' | 'ready' | 'needs_review';
  image_check_reason?: string;
}

interface UpdateInfo {
  available: boolean;
  latest_version: string | null;
  notes_url: string | null;
}

export interface UiStatus {
  connector_id: string;
  connector_version: string;
  device_name: string;
  os: string;
  arch: string;
  dev_mode: boolean;
  paused: boolean;
  autostart: boolean;
  ollama: { status: OllamaState; version: string };
  models: ModelStatus[];
  site: SiteStatus | null;
  tunnel: TunnelStatus;
  connection: {
    mode: ConnectionMode;
    hostname: string | null;
    tunnel_id: string | null;
    origin: string;
  };
  load: LoadStatus;
  cleanup_pending: boolean;
  update: UpdateInfo | null;
}

export interface CheckReport {
  ollama: OllamaState;
  models: number;
  /** Null when there was no site to check. */
  wordpress: { Ok: null } | { Err: string } | null;
  tunnel: TunnelState;
}

export interface CommandError {
  code: string;
  /** The core's German sentence. The page shows its own text for the code instead. */
  message: string;
  hint?: string;
  /** Unchecked here: `imageCheckText` shows it only when every value is a known one. */
  image_check?: unknown;
}

export interface PairingPreview {
  site_url: string;
  host: string;
  insecure_dev: boolean;
}

export interface PairingResult {
  host: string;
  site_name: string;
  confirmed: boolean;
  last_error: string | null;
}

export interface CleanupStatus {
  wordpress_notified: boolean;
  provisioning_deleted: boolean;
  secrets_removed: boolean;
  complete: boolean;
}

export type Recipe = 'sd1_checkpoint_v1' | 'z_image_turbo_v1';
export type WeightRole = 'checkpoint' | 'diffusion' | 'text_encoder' | 'vae';

export interface ImageRecipeLimits {
  recipe: Recipe;
  min_edge: number;
  max_edge: number;
  max_pixels: number;
  size_multiple: number;
  negative_prompt: boolean;
  seed: boolean;
  steps: boolean;
  min_steps: number;
  max_steps: number;
  default_steps: number;
}

export interface ImageGrantSummary {
  grant: string;
  grant_revision: number;
  product: string;
  workflow_revision: string;
  model: string;
  expires_at: number;
}

export type ImageState = 'off' | 'checking' | 'needs_review' | 'busy' | 'ready';

export interface ImageLocalStatus {
  state: ImageState;
  review_reason: string | null;
  host: string | null;
  endpoint: string | null;
  model: string | null;
  grants: ImageGrantSummary[];
  recipe: ImageRecipeLimits | null;
}

export interface MaintenanceJob {
  job: { id: string; revision: number; state: string; expires_at: number; outputs: number };
  product: string;
  holds_capacity: boolean;
}

export interface ImageMaintenanceStatus {
  revision: string;
  needs_recovery: boolean;
  can_switch: boolean;
  cleanup_count: number;
  jobs: MaintenanceJob[];
}

export type MaintenanceAction = 'recover' | 'poll' | 'cancel' | 'cleanup';

export interface PreviewWeight {
  role: WeightRole;
  file: string;
  sha256: string;
}

export interface ApprovalPreview {
  nonce: string;
  host: string;
  product: string;
  checkpoint: string;
  model: string;
  weights_sha256: string;
  weights?: PreviewWeight[];
  recipe: ImageRecipeLimits;
  workflow_revision: string;
  expires_at: number;
  confirm_before: number;
  adopts_pairing_metadata: boolean;
  replaces_model: boolean;
}

export interface WeightFile {
  path: string;
  name: string;
  location: string;
  bytes: number;
  role: WeightRole | 'other';
  suggested: boolean;
}

export interface WeightDiscovery {
  roots: number;
  entries: number;
  unreadable: number;
  limited: boolean;
  files: WeightFile[];
}

/** The payload of each event that reaches the window. */
export interface ConnectorEvents {
  status: UiStatus;
  'pairing-request': PairingPreview;
  'pairing-link-invalid': CommandError;
  navigate: string;
  language: string;
  'check-report': CheckReport;
}
