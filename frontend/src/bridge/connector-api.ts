// The one object through which every view reaches the core.
import type {
  AppInfo,
  ApprovalPreview,
  CheckReport,
  CleanupStatus,
  ConnectorEvents,
  ImageGrantSummary,
  ImageLocalStatus,
  ImageMaintenanceStatus,
  MaintenanceAction,
  PairingPreview,
  PairingResult,
  Recipe,
  UiStatus,
  WeightDiscovery,
  WeightRole,
} from './records';

export interface ApprovalRequest {
  endpoint: string;
  /** The checkpoint or diffusion model; empty asks for a further grant for the approved model. */
  path: string;
  product: string;
  /** Zero means until revoked. */
  days: number;
  recipe: Recipe;
  replaceModel?: boolean;
  encoderPath?: string;
  vaePath?: string;
}

/** One method a desktop command. A method that fails rejects with the command's error value. */
export interface ConnectorApi {
  /** True when canned data stands in for the core. */
  readonly preview: boolean;

  /** The subscription lasts as long as the page. */
  on<Name extends keyof ConnectorEvents>(
    event: Name,
    handler: (payload: ConnectorEvents[Name]) => void,
  ): Promise<void>;

  appInfo(): Promise<AppInfo>;
  getStatus(): Promise<UiStatus>;
  checkConnection(): Promise<CheckReport>;
  refreshModels(): Promise<void>;
  openOllama(): Promise<void>;
  exportDiagnostics(): Promise<string>;

  setPaused(paused: boolean): Promise<void>;
  setModelEnabled(model: string, enabled: boolean): Promise<void>;
  setDeviceName(name: string): Promise<void>;
  setAutostart(enabled: boolean): Promise<boolean>;
  setLanguage(language: string): Promise<void>;
  useCustomTunnel(hostname: string, token: string): Promise<void>;
  useBrisalconnectCloud(): Promise<void>;

  previewPairing(site: string, code: string): Promise<PairingPreview>;
  cancelPairing(): Promise<void>;
  confirmPairing(confirmedHost: string): Promise<PairingResult>;
  unpair(): Promise<CleanupStatus>;
  retryCleanup(): Promise<CleanupStatus[]>;

  imageLocalStatus(): Promise<ImageLocalStatus>;
  imageMaintenanceStatus(): Promise<ImageMaintenanceStatus>;
  maintainImages(
    revision: string,
    action: MaintenanceAction,
    id: string,
    acknowledged: boolean,
  ): Promise<void>;
  recheckImageFiles(): Promise<void>;
  chooseImageWeights(role: WeightRole): Promise<string | null>;
  chooseImageModelFolder(): Promise<string | null>;
  findImageWeights(folder?: string): Promise<WeightDiscovery>;
  previewImageApproval(request: ApprovalRequest): Promise<ApprovalPreview>;
  confirmImageApproval(nonce: string, acknowledged: boolean): Promise<ImageGrantSummary>;
  cancelImageApproval(): Promise<void>;
  revokeImageApproval(grant: string, revision: number): Promise<void>;
}
