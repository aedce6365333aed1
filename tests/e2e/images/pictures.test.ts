// From approving weight files to the last chunk of a picture, for each recipe.
import fs from 'node:fs';
import path from 'node:path';
import { expect, test } from 'vitest';
import { computeMs } from '../../peers/comfyui.ts';
import { plainSpecification } from '../../peers/image-client.ts';
import { decodePng, splitChunks } from '../../peers/png.ts';
import { sha256Hex } from '../../peers/sealing.ts';
import { installModel, startBesideComfy, type Model } from '../harness/images.ts';
import { localPath } from '../harness/index.ts';

const digestOf = (value: unknown) => sha256Hex(JSON.stringify(value));

function weight(role: string, reported: string) {
  const file = localPath(reported);
  return { role, file: path.basename(file), sha256: sha256Hex(fs.readFileSync(file)) };
}

function checkpointIdentity({ path }: Model) {
  const checkpoint = weight('checkpoint', path);
  const model = `checkpoint-${checkpoint.sha256.slice(0, 16)}`;
  const revision = digestOf(['checkpoint-t2i-v1', model, checkpoint.file, checkpoint.sha256]);
  return { weights: [checkpoint], model, workflow_revision: revision };
}

function zImageIdentity({ path, zImage }: Model) {
  const weights = [
    weight('diffusion', path),
    weight('text_encoder', zImage!.encoder),
    weight('vae', zImage!.vae),
  ];
  const model = `z-image-turbo-${digestOf(weights.map(({ sha256 }) => sha256)).slice(0, 16)}`;
  const settings = ['lumina2', 3, 'res_multistep', 'simple', 1];
  const files = weights.map(Object.values);
  const revision = digestOf(['z-image-turbo-bf16-t2i-v1', model, ...files, ...settings]);
  return { weights, model, workflow_revision: revision };
}

test.for([
  {
    recipe: 'checkpoint',
    identify: checkpointIdentity,
    capabilities: { recipe: 'sd1_checkpoint_v1', size_multiple: 64, negative_prompt: true },
    wishes: { width: 384, negative_prompt: 'Nebel' },
    inGraph: ['"text":"Nebel"', '"cfg":7.0'],
    routesForOldSites: 1,
  },
  {
    recipe: 'z-image',
    identify: zImageIdentity,
    capabilities: { recipe: 'z_image_turbo_v1', size_multiple: 16, negative_prompt: false },
    wishes: { width: 336 },
    inGraph: ['"shift":3.0', '"cfg":1.0'],
    routesForOldSites: 0,
  },
] as const)('a site orders a picture from an approved $recipe model', async (row) => {
  const { comfy, connector, setup, site, clientFor } = await startBesideComfy();
  expect(await setup.status()).toMatchObject({ state: 'off', model: null, grants: [] });

  const files = installModel(comfy, row.recipe);
  const { weights, model, workflow_revision } = row.identify(files);
  const preview = await setup.preview(files);
  const { hostKey: host } = site;
  expect(preview).toMatchObject({ host, weights, model, workflow_revision });
  const grant = await setup.confirm(preview);
  expect(grant).toMatchObject({ product: 'blog', model, workflow_revision });
  const ready = { state: 'ready', host, model, grants: [grant], recipe: row.capabilities };
  expect(await setup.status()).toMatchObject(ready);

  const images = clientFor(grant);
  expect((await images.discover()).routes).toMatchObject([
    { ...grant, capabilities: row.capabilities },
  ]);
  expect((await images.discover(1)).routes).toHaveLength(row.routesForOldSites);

  comfy.newPromptState = 'pending';
  const job = await images.accept(row.wishes);
  expect(job.state).toBe('queued');
  expect(await images.start(job)).toMatchObject({ state: 'pending' });
  const sent = comfy.requestsTo('/prompt')[0]?.body;
  for (const text of [plainSpecification.prompt, ...row.inGraph]) expect(sent).toContain(text);
  comfy.lastPrompt.state = 'running';
  expect(await images.poll(job)).toMatchObject({ state: 'running', outputs: 0 });
  comfy.lastPrompt.state = 'success';
  expect(await images.poll(job)).toMatchObject({ state: 'ready', outputs: 1 });

  const manifest = await images.manifest(job);
  const { width, height, seed } = { ...plainSpecification, ...row.wishes };
  expect(manifest).toMatchObject({ job_id: job.id, width, height, seed, model, workflow_revision });
  expect(manifest.revision).toBe(digestOf({ ...manifest, revision: '' }));
  expect(await images.manifest(job, { timing: true })).toEqual({
    ...manifest,
    compute_ms: computeMs,
  });

  const png = await images.download(manifest);
  expect(png.length).toBeGreaterThan(Number(manifest.chunk_bytes));
  expect(sha256Hex(decodePng(png).pixels)).toBe(sha256Hex(comfy.lastPrompt.picture.pixels));
  const chunkTypes = (file: Buffer) => [...new Set(splitChunks(file).map(({ type }) => type))];
  expect(chunkTypes(comfy.lastPrompt.png)).toContain('tEXt');
  expect(chunkTypes(png)).toEqual(['IHDR', 'IDAT', 'IEND']);

  await comfy.close();
  await connector.restart();
  expect(await setup.checked()).toMatchObject(ready);
  expect(await images.manifest(job)).toEqual(manifest);
  expect((await images.download(manifest)).equals(png)).toBe(true);
});
