// The state and the operations of the local image set-up. Every effect is a desktop command: the
// panel never makes an image and never talks to ComfyUI.
import { ignoreOutcome } from '../../bridge/command-error';
import type { ConnectorApi } from '../../bridge/connector-api';
import type {
  ApprovalPreview,
  ImageGrantSummary,
  ImageLocalStatus,
  ImageMaintenanceStatus,
  MaintenanceAction,
  Recipe,
  WeightRole,
} from '../../bridge/records';
import { imageFailureText } from '../../i18n/image-failure-text';
import type { Language } from '../../i18n/languages';
import { type TextKey, translate } from '../../i18n/translate';
import { defaultComfyEndpoint, imageProducts, isApprovalPreviewValid } from '../../model/approval';
import { nowInSeconds } from '../../model/time';
import { recipeRoles, type WeightSelection } from '../../model/weights';
import type { Notice } from '../controls';
import { ModelFinder } from '../model-finder/finder';
import { imageSpace } from './space';

const checkRefreshMs = 1200;

export type Fold = 'advanced' | 'grants' | 'maintenance' | 'details';

export class ImageSetupPanel {
  /** The approval that waits for the user's confirmation. */
  preview: ApprovalPreview | null = null;
  acknowledged = false;
  maintenance: ImageMaintenanceStatus | null = null;
  maintenanceAck = false;
  busy = false;
  message: Notice | null = null;

  recipe: Recipe = 'sd1_checkpoint_v1';
  files: WeightSelection = {};
  endpoint = defaultComfyEndpoint;
  product: string = imageProducts[0].key;
  days = 7;
  readonly openFolds = new Set<Fold>();
  readonly modelPicker: ModelFinder;

  private status: ImageLocalStatus | null = null;
  private replaceModel = false;
  private activeOperation: Promise<void> | null = null;
  /** Raised by opening and closing, so that a result of an earlier visit can be told and dropped. */
  private generation = 0;
  private refreshTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(
    private readonly api: ConnectorApi,
    readonly language: () => Language,
    readonly host: () => string | null,
    readonly changed: () => void,
  ) {
    this.modelPicker = new ModelFinder(api, language, changed, (files) => (this.files = files));
  }

  /** The status, unless it belongs to another site than the paired one. */
  get current(): ImageLocalStatus | null {
    return this.status?.host === this.host() ? this.status : null;
  }

  get hasModel(): boolean {
    return Boolean(this.current?.model);
  }

  /** Files are being chosen, for a first model or in place of the approved one. */
  get isChoosingModel(): boolean {
    return !this.hasModel || this.replaceModel;
  }

  get canCheck(): boolean {
    const state = this.current?.state;
    if (state === 'checking' || (state === 'needs_review' && !this.replaceModel)) return false;
    return !this.isChoosingModel || recipeRoles(this.recipe).every((role) => this.files[role]);
  }

  get canConfirm(): boolean {
    return isApprovalPreviewValid(this.preview, this.host(), this.acknowledged, this.busy);
  }

  text(key: TextKey): string {
    return translate(this.language(), key);
  }

  render(): HTMLElement {
    const { preview } = this;
    if (preview && (preview.host !== this.host() || preview.confirm_before <= nowInSeconds())) {
      this.abandonPreview();
    }
    return imageSpace(this);
  }

  async open(): Promise<void> {
    const generation = this.nextGeneration();
    this.forgetPreview();
    this.status = null;
    this.maintenanceAck = false;
    this.replaceModel = false;
    if (this.activeOperation) await this.activeOperation;
    if (generation !== this.generation) return;

    await this.run(async () => {
      const status = await this.api.imageLocalStatus();
      if (generation !== this.generation) return;
      this.status = status;
      this.endpoint = status.endpoint ?? this.endpoint;
      this.recipe = status.recipe?.recipe ?? this.recipe;
      this.maintenance = await this.api.imageMaintenanceStatus();
    });
  }

  close(): void {
    this.nextGeneration();
    this.modelPicker.close();
    this.abandonPreview();
  }

  /** Runs one operation at a time, and shows its failure in the message line. */
  async run(operation: () => Promise<void> | void): Promise<void> {
    if (this.busy) return;
    const { generation } = this;
    this.busy = true;
    this.message = null;
    this.changed();
    this.activeOperation = this.reportingFailure(operation).then(() => {
      this.busy = false;
      this.activeOperation = null;
      this.scheduleCheckRefresh(generation);
      this.changed();
    });
    await this.activeOperation;
  }

  chooseRecipe(recipe: Recipe): void {
    this.recipe = recipe;
    this.files = {};
    this.changed();
  }

  async chooseFile(role: WeightRole): Promise<void> {
    const path = await this.api.chooseImageWeights(role);
    if (path) this.files[role] = path;
  }

  /** Asks for another main file, and leaves the rest of the choice as it is. */
  changeModel(): void {
    this.replaceModel = true;
    delete this.files.checkpoint;
    delete this.files.diffusion;
    this.say('maintenance.change_hint', 'info');
  }

  /** Starts over from the approved recipe, with the form for the new grant at hand. */
  changeModelAfresh(): void {
    this.changeModel();
    this.recipe = this.current?.recipe?.recipe ?? this.recipe;
    this.files = {};
    this.openFolds.add('grants');
  }

  async requestPreview(): Promise<void> {
    const { generation, endpoint, product, days, replaceModel, isChoosingModel } = this;
    const approvedRecipe = this.current?.recipe?.recipe ?? 'sd1_checkpoint_v1';
    const recipe = isChoosingModel ? this.recipe : approvedRecipe;
    const files = isChoosingModel ? this.files : {};
    const preview = await this.api.previewImageApproval({
      endpoint,
      path: files[recipeRoles(recipe)[0]] ?? '',
      product,
      days,
      replaceModel,
      recipe,
      encoderPath: files.text_encoder,
      vaePath: files.vae,
    });
    if (generation !== this.generation || preview.host !== this.host()) {
      await this.api.cancelImageApproval();
      return;
    }
    this.preview = preview;
    this.acknowledged = false;
  }

  async leavePreview(): Promise<void> {
    await this.api.cancelImageApproval();
    this.forgetPreview();
  }

  async confirmPreview(): Promise<void> {
    const { preview, acknowledged } = this;
    // Time has passed since the button was drawn.
    if (!isApprovalPreviewValid(preview, this.host(), acknowledged, false)) return;
    await this.api.confirmImageApproval(preview.nonce, acknowledged);

    this.forgetPreview();
    this.files = {};
    this.replaceModel = false;
    this.openFolds.delete('grants');
    // The grant is saved whatever becomes of the reload.
    await this.reload().catch(() => {});
    this.say('images.confirmed');
  }

  async revoke({ grant, grant_revision }: ImageGrantSummary): Promise<void> {
    await this.api.revokeImageApproval(grant, grant_revision);
    this.status = await this.api.imageLocalStatus();
    this.say('images.revoked');
  }

  async recheck(): Promise<void> {
    try {
      await this.api.recheckImageFiles();
    } finally {
      await this.reload();
    }
  }

  async refreshMaintenance(): Promise<void> {
    this.maintenanceAck = false;
    await this.reload();
  }

  /** Every action uses up the acknowledgement. */
  async maintain(action: MaintenanceAction, id = ''): Promise<void> {
    if (!this.maintenance || !this.maintenanceAck) return;
    this.maintenanceAck = false;
    await this.api.maintainImages(this.maintenance.revision, action, id, true);
    await this.reload();
    this.say('maintenance.done');
  }

  private async reload(): Promise<void> {
    this.status = await this.api.imageLocalStatus();
    this.maintenance = await this.api.imageMaintenanceStatus();
  }

  /** Polls without going busy, which would disable the controls under the user's hands each time. */
  private scheduleCheckRefresh(generation: number): void {
    if (generation !== this.generation) return;
    clearTimeout(this.refreshTimer);
    if (this.status?.state !== 'checking') return;

    const refresh = async () => {
      const status = await this.api.imageLocalStatus();
      const maintenance = await this.api.imageMaintenanceStatus();
      if (generation !== this.generation || this.busy) return;
      this.status = status;
      this.maintenance = maintenance;
    };
    this.refreshTimer = setTimeout(async () => {
      const before = JSON.stringify([this.status, this.message]);
      await this.reportingFailure(refresh);
      if (JSON.stringify([this.status, this.message]) !== before) this.changed();
      this.scheduleCheckRefresh(generation);
    }, checkRefreshMs);
  }

  private async reportingFailure(operation: () => Promise<void> | void): Promise<void> {
    try {
      await operation();
    } catch (failure) {
      this.message = { text: imageFailureText(this.language(), failure), tone: 'warn' };
    }
  }

  private say(key: TextKey, tone: Notice['tone'] = 'ok'): void {
    this.message = { text: this.text(key), tone };
  }

  private nextGeneration(): number {
    clearTimeout(this.refreshTimer);
    return ++this.generation;
  }

  private forgetPreview(): void {
    this.preview = null;
    this.acknowledged = false;
    this.openFolds.delete('details');
  }

  private abandonPreview(): void {
    this.forgetPreview();
    ignoreOutcome(this.api.cancelImageApproval());
  }
}
