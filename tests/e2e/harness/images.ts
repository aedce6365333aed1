// The fixtures of the image tests.
import fs from 'node:fs';
import { ComfyPeer } from '../../peers/comfyui.ts';
import { ImageClient, type Grant } from '../../peers/image-client.ts';
import { ImageSetup, installModel, type Recipe } from './image-setup.ts';
import { forThisTest, localPath, startPairedConnector, type PairedOptions } from './index.ts';

export * from './image-setup.ts';

/** A paired connector beside a ComfyUI that has no model yet. */
export async function startBesideComfy(options?: PairedOptions) {
  const paired = await startPairedConnector(options);
  const { connector, home, site } = paired;
  const comfy = await forThisTest(new ComfyPeer(home.path('ComfyUI', 'models'))).listen();
  const setup = new ImageSetup(connector);
  await setup.checked();
  const clientFor = (grant: Grant) => new ImageClient(() => connector.gateway(site), grant);
  return { ...paired, comfy, setup, clientFor };
}

/** As `startBesideComfy`, with a model approved. `images` is the site's client under that grant. */
export async function startImageConnector(recipe: Recipe = 'z-image', options?: PairedOptions) {
  const started = await startBesideComfy(options);
  const model = installModel(started.comfy, recipe);
  const grant = await started.setup.approve(model);
  return { ...started, model, grant, images: started.clientFor(grant) };
}

/** The error of a preview that one of its checks has stopped. */
export function failedCheck(image_check: object) {
  return { code: 'image_approval_check_failed', image_check };
}

/** Moves the time of a model's file, and leaves its content alone. */
export function touch(file: string): void {
  const later = new Date(fs.statSync(localPath(file)).mtimeMs + 5000);
  fs.utimesSync(localPath(file), later, later);
}
