// How a site's image commands are refused, and what becomes of a job when ComfyUI misbehaves.
import { randomUUID } from 'node:crypto';
import fs from 'node:fs';
import { expect, test } from 'vitest';
import type { Responder } from '../../peers/http.ts';
import { imageCommandPath, plainSpecification, type ImageReply } from '../../peers/image-client.ts';
import { encodePng, joinChunks, splitChunks } from '../../peers/png.ts';
import { startImageConnector } from '../harness/images.ts';
import { waitFor } from '../harness/index.ts';

const discover = { product: 'blog', grant: '', grant_revision: 0, action: { op: 'discover' } };

test('a command has to be sealed for this route, and is refused under the seal', async () => {
  const { gateway } = await startImageConnector();
  const text = JSON.stringify(discover);
  expect((await gateway.send(imageCommandPath, { body: text })).errorCode).toBe('e2e_required');
  const misdirected = await gateway.sendSealed(imageCommandPath, gateway.seal('/api/chat', text));
  expect(misdirected.errorCode).toBe('e2e_invalid');

  const paddedTo = (bytes: number) =>
    gateway.sendSealed(imageCommandPath, gateway.seal(imageCommandPath, text.padEnd(bytes)));
  expect(await paddedTo(262_144)).toMatchObject({ status: 200, sealed: true, json: { ok: true } });
  expect(await paddedTo(262_145)).toMatchObject({
    status: 400,
    sealed: true,
    errorCode: undefined,
    json: { ok: false, error: { code: 'image_input_invalid' } },
  });
});

test('each refusal has its status and its code, and changes nothing', async () => {
  const { images, connector, home, comfy, grant } = await startImageConnector();
  const { id: job_id } = await images.accept({}, { key: 'taken' });
  const journal = home.read('images/journal/journal.json');
  const accept = (wishes: object, fields = {}) => ({
    op: 'accept',
    key: 'free',
    workflow_revision: grant.workflow_revision,
    specification: { ...plainSpecification, ...wishes },
    ttl_seconds: 60,
    ...fields,
  });

  const cases: [object, number, string][] = [
    [{ op: 'delete', job_id }, 400, 'image_input_invalid'],
    [{ op: 'view', job_id: job_id.replaceAll('-', '') }, 400, 'image_input_invalid'],
    [{ op: 'manifest', job_id: '../../..' }, 400, 'image_input_invalid'],
    [{ op: 'start', job_id, rush: true }, 400, 'image_input_invalid'],
    [accept({ negative_prompt: 'not in this recipe' }), 400, 'image_input_invalid'],
    [accept({}, { ttl_seconds: 59 }), 400, 'image_input_invalid'],
    [{ op: 'poll', job_id: randomUUID() }, 403, 'image_job_unavailable'],
    [accept({}, { workflow_revision: 'stale' }), 409, 'image_job_conflict'],
    [accept({ seed: 8 }, { key: 'taken' }), 409, 'image_job_conflict'],
    [{ op: 'manifest', job_id }, 409, 'image_job_state_invalid'],
  ];
  for (const [action, status, code] of cases) {
    const reply = await images.send(action);
    expect([action, reply.status, reply.json]).toEqual([
      action,
      status,
      { ok: false, error: { code } },
    ]);
  }

  await connector.command('set_paused', { paused: true });
  for (const action of [accept({}), { op: 'start', job_id }]) {
    const { status, headers, json } = await images.send(action);
    expect([status, headers['retry-after']]).toEqual([503, undefined]);
    expect(json.error).toEqual({ code: 'image_connector_paused', retry_after: 5 });
  }
  expect(home.read('images/journal/journal.json')).toBe(journal);
  expect(comfy.prompts).toEqual([]);
});

test("another binding's job cannot be told from none", async () => {
  const { images, setup, model, clientFor } = await startImageConnector();
  const shop = clientFor(await setup.approve(model, { product: 'shop' }));
  const { job, manifest } = await images.order();
  const fields: Record<string, object> = { chunk: { revision: manifest.revision, offset: 0 } };

  for (const op of ['view', 'start', 'poll', 'cancel', 'manifest', 'chunk']) {
    const action = { op, job_id: job.id, ...fields[op] };
    const replies = [
      await shop.send({ ...action, job_id: randomUUID() }),
      await shop.send(action),
      await images.send(action, { product: 'shop' }),
      await images.send(action, { grant_revision: images.grant.grant_revision + 1 }),
    ];
    for (const { status, json } of replies) {
      expect([op, status, json.error]).toEqual([op, 403, { code: 'image_job_unavailable' }]);
    }
  }
  expect(await images.view(job)).toEqual(job);
});

test('a broken picture is not stored, and can be asked for again', async () => {
  const { images, comfy, home } = await startImageConnector();
  const job = await images.poll(await images.start(await images.accept()));
  const { png, picture } = comfy.lastPrompt;
  const pngHead = { 'content-type': 'image/png' };
  const serve =
    (bytes: Buffer): Responder =>
    (response) =>
      response.writeHead(200, pngHead).end(bytes);
  const halved = splitChunks(png).map(({ type, data }) => ({
    type,
    data: type === 'IDAT' ? data.subarray(0, data.length / 2) : data,
  }));

  const faults: Record<string, Responder> = {
    'cut short': serve(png.subarray(0, -1)),
    'half its pixels': serve(joinChunks(halved)),
    'a script behind its end': serve(Buffer.concat([png, Buffer.from('<?php ?>')])),
    'another size': serve(encodePng({ ...picture, height: 240 })),
    'too large, and never ending': (response) =>
      response.writeHead(200, pngHead).write(Buffer.alloc((20 << 20) + 1)),
    redirected: (response, { query }) =>
      response.writeHead(302, { location: `/view?${query}` }).end(),
  };
  for (const [fault, responder] of Object.entries(faults)) {
    comfy.script('/view', responder);
    const { status, json } = await images.send({ op: 'manifest', job_id: job.id });
    expect([fault, status, json.error?.code]).toEqual([fault, 502, 'image_backend_unconfirmed']);
  }
  expect(fs.readdirSync(home.path('images/journal/results'))).toEqual([]);
  await images.download(await images.manifest(job));
});

test('a stalled ComfyUI holds up the image commands for a while, and no chat', async () => {
  const { images, comfy, gateway } = await startImageConnector();
  const job = await images.start(await images.accept());
  const history = `/history/${comfy.lastPrompt.id}`;
  const meanwhile = new Promise<[ImageReply, number]>((resolve) =>
    comfy.script(history, async () => {
      const { json } = await images.send({ op: 'view', job_id: job.id });
      resolve([json, (await gateway.chat({ brisal_priority: 'interactive' })).status]);
    }),
  );

  await expect(images.poll(job)).rejects.toThrow('image_backend_unconfirmed');
  const busy = { ok: false, error: { code: 'image_capacity_busy', retry_after: 5 } };
  expect(await meanwhile).toEqual([busy, 200]);
  expect(await images.view(job)).toEqual(job);
  expect((await images.poll(job)).state).toBe('ready');
});

test('a start fails when ComfyUI is down, but stays unknown when it only keeps silent', async () => {
  const { images, comfy } = await startImageConnector();
  await comfy.close();
  expect((await images.start(await images.accept())).state).toBe('failed');

  await comfy.listen();
  comfy.script('/prompt', comfy.mute);
  const job = await images.start(await images.accept());
  expect(job.state).toBe('unknown');
  await expect(images.poll(job)).rejects.toThrow('image_backend_unconfirmed');
  await expect(images.start(await images.accept())).rejects.toThrow('image_capacity_busy');
  expect(comfy.prompts).toHaveLength(1);
});

test('a site that hangs up during a start still gets its picture', async () => {
  const { images, comfy, gateway } = await startImageConnector();
  const job = await images.accept();
  const line = new AbortController();
  comfy.script('/prompt', async (response, request) => {
    line.abort();
    // By the time of this answer the gateway has noticed.
    await gateway.send('/api/tags');
    comfy.ordinary(response, request);
  });
  const start = images.send({ op: 'start', job_id: job.id }, {}, { signal: line.signal });
  await expect(start).rejects.toThrow(/abort/);

  const polled = await waitFor(async () => {
    const { json } = await images.send({ op: 'poll', job_id: job.id });
    return json.error?.code !== 'image_capacity_busy' && json;
  });
  expect(polled.job?.state).toBe('ready');
});
