// What the user does in the window's image set-up.
import type { ComfyPeer } from '../../peers/comfyui.ts';
import type { Grant, Job } from '../../peers/image-client.ts';
import { writeWeightFile, type WeightOptions, type WeightRole } from '../../peers/weight-files.ts';
import type { Connector } from './connector.ts';
import { targetPath } from './target.ts';

export type Recipe = 'checkpoint' | 'z-image';

/** The arguments by which a preview names a model. */
export interface Model {
  endpoint: string;
  path: string;
  zImage?: { encoder: string; vae: string };
}

export interface ApprovalPreview extends Record<string, unknown> {
  nonce: string;
}

export interface ImageStatus extends Record<string, unknown> {
  state: string;
  review_reason: string | null;
  grants: Grant[];
}

export interface MaintenanceStatus {
  revision: string;
  needs_recovery: boolean;
  can_switch: boolean;
  cleanup_count: number;
  jobs: { job: Job; product: string; holds_capacity: boolean }[];
}

/** Writes a recipe's weight files into ComfyUI's folders. `options` are for the main one. */
export function installModel(comfy: ComfyPeer, recipe: Recipe, options?: WeightOptions): Model {
  const install = (role: WeightRole, given?: WeightOptions) =>
    targetPath(writeWeightFile(comfy.modelsDir, role, given));
  const endpoint = comfy.url;
  if (recipe === 'checkpoint') return { endpoint, path: install('checkpoint', options) };
  const zImage = { encoder: install('text_encoder'), vae: install('vae') };
  return { endpoint, path: install('diffusion', options), zImage };
}

/** A refused step throws a `CommandError`. */
export class ImageSetup {
  constructor(private readonly connector: Connector) {}

  status(): Promise<ImageStatus> {
    return this.connector.command('image_local_status');
  }

  /** The status, once the check that follows every start has ended. */
  checked(): Promise<ImageStatus> {
    return this.connector.imageChecked<ImageStatus>();
  }

  preview(model: Model, args = {}): Promise<ApprovalPreview> {
    const defaults = { product: 'blog', days: 0 };
    return this.connector.command('preview_image_approval', { ...defaults, ...model, ...args });
  }

  confirm({ nonce }: ApprovalPreview, acknowledged = true): Promise<Grant> {
    return this.connector.command('confirm_image_approval', { nonce, acknowledged });
  }

  async approve(model: Model, args = {}): Promise<Grant> {
    return this.confirm(await this.preview(model, args));
  }

  revoke({ grant, grant_revision: revision }: Grant): Promise<null> {
    return this.connector.command('revoke_image_approval', { grant, revision });
  }

  maintenance(): Promise<MaintenanceStatus> {
    return this.connector.command('image_maintenance_status');
  }

  async jobState({ id }: Job): Promise<string | undefined> {
    return (await this.maintenance()).jobs.find(({ job }) => job.id === id)?.job.state;
  }

  /** Acknowledges the action, for the store as it is now unless `args` name another revision. */
  async maintain(action: string, job?: Job, args: { revision?: string } = {}): Promise<null> {
    const { revision } = 'revision' in args ? args : await this.maintenance();
    const request = { revision, action, id: job?.id ?? '', acknowledged: true, ...args };
    return this.connector.command('maintain_images', request);
  }
}
