// Finding weight files, previewing and confirming an approval, and the grants that come of it.
import fs from 'node:fs';
import { describe, expect, test } from 'vitest';
import type { NodeClasses } from '../../peers/comfyui-nodes.ts';
import { sendJson, type Responder } from '../../peers/http.ts';
import {
  failedCheck,
  installModel,
  startBesideComfy,
  startImageConnector,
  touch,
} from '../harness/images.ts';
import { localPath, refusal, targetPath } from '../harness/index.ts';

const invalid = { code: 'image_input_invalid' };
const unavailable = { code: 'image_job_unavailable' };

test('weight files are chosen in a dialog, or found by a search', async () => {
  const { comfy, connector, home } = await startBesideComfy();
  const { path } = installModel(comfy, 'z-image');
  installModel(comfy, 'checkpoint');

  for (const dialog of ['choose_image_weights', 'choose_image_model_folder']) {
    expect(await connector.command(dialog)).toBeNull();
    home.write('dialog-answer', path);
    expect(await connector.command(dialog)).toBe(path);
    fs.rmSync(home.path('dialog-answer'));
  }

  type Found = { files: { path: string; name: string; role: string; suggested: boolean }[] };
  const folder = targetPath(comfy.modelsDir);
  const { files } = await connector.command<Found>('find_image_weights', { folder });
  expect(files.filter((file) => localPath(file.path).startsWith(home.dir))).toMatchObject([
    { name: 'ae.safetensors', role: 'vae', suggested: true },
    { name: 'qwen_3_4b.safetensors', role: 'text_encoder', suggested: true },
    { name: 'z_image_turbo_bf16.safetensors', role: 'diffusion', suggested: true },
    { name: 'landscapes-v1.safetensors', role: 'checkpoint', suggested: false },
  ]);
  expect(await connector.refusal('find_image_weights', { folder: 'models' })).toEqual({
    code: 'image_search_unavailable',
    message: 'Der Suchordner ist nicht verfügbar.',
  });
});

/** The same weight file, with "dtype" twice in its first tensor. */
function withRepeatedDtype(file: Buffer): Buffer {
  const length = Number(file.readBigUInt64LE(0));
  const header = file
    .subarray(8, 8 + length)
    .toString()
    .replace(/"dtype":("\w+")/, '"dtype":$1,"dtype":$1');
  const prefix = Buffer.alloc(8);
  prefix.writeBigUInt64LE(BigInt(Buffer.byteLength(header)));
  return Buffer.concat([prefix, Buffer.from(header), file.subarray(8 + length)]);
}

describe('a preview', () => {
  test('names the argument or the file that it refuses, and writes nothing', async () => {
    const { comfy, home, setup } = await startBesideComfy();
    const model = installModel(comfy, 'z-image');
    const { encoder, vae } = model.zImage!;
    const truncated = installModel(comfy, 'checkpoint').path;
    fs.truncateSync(localPath(truncated), 4096);
    const garbled = home.path('garbled.safetensors');
    fs.writeFileSync(garbled, fs.readFileSync(localPath(vae)).fill('[', 8, 200));
    const repeated = home.path('repeated.safetensors');
    fs.writeFileSync(repeated, withRepeatedDtype(fs.readFileSync(localPath(vae))));
    const badFile = (stage: string) => failedCheck({ stage, reason: 'invalid' });

    const cases: [object, object][] = [
      [{ days: 31 }, invalid],
      [{ product: 'two words' }, invalid],
      [{ path: '' }, unavailable],
      [{ replaceModel: true }, unavailable],
      [{ endpoint: `http://localhost:${comfy.port}` }, badFile('file_diffusion')],
      [{ path: truncated, zImage: null }, badFile('file_checkpoint')],
      [{ zImage: { encoder: vae, vae } }, badFile('file_text_encoder')],
      [{ zImage: { encoder, vae: targetPath(garbled) } }, badFile('file_vae')],
      [{ zImage: { encoder, vae: targetPath(repeated) } }, badFile('file_vae')],
    ];
    for (const [args, error] of cases) {
      expect(await refusal(setup.preview(model, args)), JSON.stringify(args)).toMatchObject(error);
    }
    expect(comfy.requests).toEqual([]);
    await setup.preview(model);
    expect(fs.existsSync(home.path('images'))).toBe(false);
  });

  test('needs a site that encrypts', async () => {
    const { comfy, setup } = await startBesideComfy({ e2e: false });
    expect(await refusal(setup.preview(installModel(comfy, 'z-image')))).toMatchObject(
      failedCheck({ stage: 'pairing', reason: 'unavailable' }),
    );
  });

  test('names the node that ComfyUI lacks, or offers in another form', async () => {
    const { comfy, setup } = await startBesideComfy();
    const zImage = installModel(comfy, 'z-image');
    const checkpoint = installModel(comfy, 'checkpoint');
    type Edit = (classes: NodeClasses) => unknown;
    const declare = (node: string, inputs: object): Edit => {
      return (classes) => Object.assign(classes[node]!.input.required, inputs);
    };
    const misfit = async (model: typeof zImage, edit: Edit) => {
      comfy.editNodes = edit;
      return refusal(setup.preview(model));
    };

    const inputCases: [string, object, string, string][] = [
      ['VAELoader', { vae_name: [['another.safetensors']] }, 'choice', 'vae_name'],
      ['CLIPLoader', { tokenizer: ['STRING'] }, 'schema', 'required'],
      ['ModelSamplingAuraFlow', { shift: ['FLOAT', { min: 0, max: 2 }] }, 'range', 'shift'],
      [
        'EmptySD3LatentImage',
        { width: ['INT', { min: 16, max: 1024, step: 8 }] },
        'range',
        'width',
      ],
      [
        'EmptySD3LatentImage',
        { height: ['INT', { min: 0, max: 4096, step: 32 }] },
        'range',
        'height',
      ],
      ['KSampler', { steps: ['INT', { min: 2, max: 100 }] }, 'range', 'steps'],
    ];
    for (const [node, inputs, reason, field] of inputCases) {
      expect(await misfit(zImage, declare(node, inputs))).toMatchObject(
        failedCheck({ stage: 'comfyui', node, reason, field }),
      );
    }
    expect(await misfit(zImage, (classes) => delete classes.UNETLoader)).toMatchObject(
      failedCheck({ node: 'UNETLoader', reason: 'node' }),
    );
    expect(await misfit(zImage, (all) => (all.SaveImage!.output_node = false))).toMatchObject(
      failedCheck({ node: 'SaveImage', reason: 'schema', field: 'output' }),
    );

    const checkpointCases: [Edit, string][] = [
      [declare('CheckpointLoaderSimple', { ckpt_name: [[]] }), 'image_job_unavailable'],
      [declare('KSampler', { sampler_name: [['heun']] }), 'image_backend_unconfirmed'],
      [(classes) => classes.CheckpointLoaderSimple!.output.reverse(), 'image_backend_unconfirmed'],
    ];
    for (const [edit, cause] of checkpointCases) {
      expect(await misfit(checkpoint, edit)).toMatchObject(
        failedCheck({ stage: 'comfyui', cause }),
      );
    }
  });

  test('says how an exchange with ComfyUI went wrong', async () => {
    const { comfy, setup } = await startBesideComfy();
    const model = installModel(comfy, 'z-image');
    const reply = (type: string, body: string): Responder => {
      return (response) => response.writeHead(200, { 'content-type': type }).end(body);
    };
    const json = 'application/json';
    const cases: [Responder, object][] = [
      [(response) => sendJson(response, {}, 404), { reason: 'http', http_status: 404 }],
      [(response) => response.writeHead(302, { location: '/queue' }).end(), { http_status: 302 }],
      [reply('Application/JSON', '{}'), { reason: 'content_type' }],
      [reply(json, '{} x'), { reason: 'json' }],
      [reply(json, '{}'.padEnd(262_145)), { reason: 'size' }],
      // This one is read, and only then found wanting.
      [reply(`${json}; charset=utf-8`, '{}'.padEnd(262_144)), { reason: 'node' }],
      [(response) => response.destroy(), { reason: 'transport' }],
      [
        (response) => response.writeHead(200, { 'content-type': json }).write('{'),
        { reason: 'timeout' },
      ],
    ];
    const failed = (detail: object) =>
      failedCheck({ stage: 'comfyui', node: 'UNETLoader', ...detail });
    for (const [responder, detail] of cases) {
      comfy.script('/object_info/UNETLoader', responder);
      expect(await refusal(setup.preview(model))).toMatchObject(failed(detail));
    }
    await comfy.close();
    expect(await refusal(setup.preview(model))).toMatchObject(failed({ reason: 'connect' }));
  });

  test('notices a file that changes while ComfyUI is asked', async () => {
    const { comfy, setup } = await startBesideComfy();
    const model = installModel(comfy, 'z-image');
    comfy.editNodes = () => touch(model.zImage!.vae);
    expect(await refusal(setup.preview(model))).toMatchObject(
      failedCheck({ stage: 'confirmation', reason: 'unavailable' }),
    );
  });
});

describe('a confirmation', () => {
  test('counts only for the latest preview, once, and while nothing has changed', async () => {
    const { comfy, connector, home, setup } = await startBesideComfy();
    const model = installModel(comfy, 'z-image');
    const spoilers: Record<string, (nonce: string) => unknown> = {
      'another nonce': () => refusal(setup.confirm({ nonce: 'another' })),
      'no acknowledgement': (nonce) => refusal(setup.confirm({ nonce }, false)),
      'a cancellation': () => connector.command('cancel_image_approval'),
      'a later preview': () => setup.preview(model),
      'a later preview that fails': () => refusal(setup.preview(model, { days: 31 })),
      'a touched file': () => touch(model.zImage!.encoder),
      'an unpairing': () => connector.command('unpair'),
    };
    for (const [name, spoil] of Object.entries(spoilers)) {
      const preview = await setup.preview(model);
      await spoil(preview.nonce);
      expect(await refusal(setup.confirm(preview)), name).toMatchObject(unavailable);
    }
    expect(fs.existsSync(home.path('images'))).toBe(false);
  });

  test('gives an id to a pairing that has none, under which the site can order', async () => {
    const { comfy, connector, home, setup, site, clientFor } = await startBesideComfy();
    const entry = `site:${site.hostKey}:gateway_auth`;
    const record = () => JSON.parse(home.secrets[entry]!);
    await connector.close();
    home.updateSecrets({ [entry]: JSON.stringify({ ...record(), pairing_id: undefined }) });
    await connector.start();

    const preview = await setup.preview(installModel(comfy, 'z-image'));
    expect(preview.adopts_pairing_metadata).toBe(true);
    const grant = await setup.confirm(preview);
    expect(record().pairing_id).toMatch(/^[0-9a-f-]{36}$/);
    await clientFor(grant).order();
  });
});

describe('a grant', () => {
  test('is for one product, for a time, and for the approved model only', async () => {
    const { comfy, grant, images, setup, clientFor } = await startImageConnector();
    expect(grant.expires_at).toBe(Number.MAX_SAFE_INTEGER);

    const preview = await setup.preview({ endpoint: '', path: '' }, { product: 'shop', days: 30 });
    expect(Number(preview.expires_at) - Number(preview.confirm_before)).toBe(30 * 86_400 - 120);
    const forShop = await setup.confirm(preview);
    expect(forShop).toMatchObject({ model: grant.model, expires_at: preview.expires_at });
    expect(await refusal(setup.confirm(preview))).toMatchObject(unavailable);
    expect((await images.discover()).routes).toMatchObject([grant]);
    expect((await clientFor(forShop).discover()).routes).toMatchObject([forShop]);
    await expect(clientFor({ ...grant, product: 'shop' }).accept()).rejects.toThrow(
      unavailable.code,
    );

    expect(await refusal(setup.preview(installModel(comfy, 'checkpoint')))).toMatchObject(
      failedCheck({ stage: 'local_state', reason: 'changed' }),
    );
  });

  test('takes its jobs and pictures with it when it is revoked, and spares the others', async () => {
    const { comfy, grant, home, images, model, setup, clientFor } = await startImageConnector();
    const other = clientFor(await setup.approve(model, { product: 'shop' }));
    const kept = await other.order();
    const finished = await images.order();
    const queued = await images.accept();
    comfy.newPromptState = 'running';
    const running = await images.start(await images.accept());

    expect(await refusal(setup.revoke({ ...grant, grant_revision: 2 }))).toMatchObject(unavailable);
    await setup.revoke(grant);
    expect(await refusal(setup.revoke(grant))).toMatchObject(unavailable);

    expect((await setup.status()).grants).toEqual([other.grant]);
    expect((await images.discover()).routes).toEqual([]);
    await expect(images.chunk(finished.manifest, 0)).rejects.toThrow(unavailable.code);
    expect(await setup.jobState(queued)).toBe('cancelled');
    expect(await setup.jobState(running)).toBe('cancel_requested');
    expect(fs.readdirSync(home.path('images', 'journal', 'results'))).toEqual([kept.job.id]);
    expect((await other.download(kept.manifest)).equals(kept.png)).toBe(true);
  });

  test('does not pass to a new pairing with the same site', async () => {
    const { connector, grant, home, images, setup, site } = await startImageConnector();
    await connector.close();
    Object.assign(site, home.seedSite());
    await connector.start();
    expect(await setup.checked()).toMatchObject({ state: 'ready', grants: [] });
    await expect(images.accept()).rejects.toThrow(unavailable.code);
    expect(await refusal(setup.revoke(grant))).toMatchObject(unavailable);
  });

  test('ends when the model is replaced, which waits for a running job', async () => {
    const { comfy, connector, grant, images, setup, clientFor } = await startImageConnector();
    const replacement = installModel(comfy, 'checkpoint');
    const replace = { replaceModel: true };
    const queued = await images.accept();
    const early = await setup.preview(replacement, replace);
    const running = await images.start(await images.accept());

    const busy = { code: 'image_capacity_busy' };
    expect(await refusal(setup.confirm(early))).toMatchObject(busy);
    expect(await refusal(setup.preview(replacement, replace))).toMatchObject(busy);
    expect((await setup.status()).grants).toEqual([grant]);

    await images.poll(running);
    const next = await setup.approve(replacement, replace);
    expect(next.model).toMatch(/^checkpoint-/);
    expect(await setup.jobState(queued)).toBe('cancelled');
    await expect(images.view(running)).rejects.toThrow(unavailable.code);
    await clientFor(next).order();
    expect(comfy.lastPrompt.graph['10']?.class_type).toBe('CheckpointLoaderSimple');

    await connector.restart();
    expect(await setup.checked()).toMatchObject({
      state: 'ready',
      model: next.model,
      grants: [next],
    });
  });
});
