// What the user can do about uncertain jobs, changed weight files and a store that did not open.
import { randomUUID } from 'node:crypto';
import fs from 'node:fs';
import { describe, expect, test } from 'vitest';
import { sendJson, type Responder } from '../../peers/http.ts';
import { failedCheck, startImageConnector, touch } from '../harness/images.ts';
import { localPath, refusal } from '../harness/index.ts';

const busy = { code: 'image_capacity_busy' };
const conflict = { code: 'image_job_conflict' };
const invalid = { code: 'image_input_invalid' };
const unconfirmed = { code: 'image_backend_unconfirmed' };
const unavailable = { code: 'image_job_unavailable' };

test('an action must be acknowledged, known, and decided on the present state', async () => {
  const { grant, home, images, setup } = await startImageConnector();
  const { revision: outdated } = await setup.maintenance();
  const { job } = await images.order();
  await setup.revoke(grant);
  const before = await setup.maintenance();
  expect(before).toMatchObject({ needs_recovery: false, can_switch: true, cleanup_count: 1 });

  const cases: [object, object][] = [
    [{ acknowledged: false }, invalid],
    [{ revision: outdated }, conflict],
    [{ action: 'Cleanup' }, invalid],
    [{ action: 'poll', id: 'nobody' }, unavailable],
    [{ action: 'recover' }, conflict],
  ];
  for (const [args, error] of cases) {
    const refused = await refusal(setup.maintain('cleanup', job, args));
    expect(refused, JSON.stringify(args)).toMatchObject(error);
  }
  expect(await setup.maintenance()).toEqual(before);

  await setup.maintain('cleanup');
  expect(await setup.maintenance()).toMatchObject({ cleanup_count: 0, jobs: [] });
  expect(home.read('images/journal/journal.json')).not.toContain(job.id);
});

describe('a job that holds the machine', () => {
  test('is cancelled by the user, in ComfyUI too if its release can do that', async () => {
    const { comfy, images, setup } = await startImageConnector();
    comfy.newPromptState = 'running';
    const job = await images.start(await images.accept());
    expect(await setup.maintenance()).toMatchObject({
      can_switch: false,
      jobs: [{ job, product: 'blog', holds_capacity: true }],
    });

    comfy.version = '0.41.2';
    await setup.maintain('cancel', job);
    expect(await setup.jobState(job)).toBe('cancel_requested');
    expect(comfy.lastPrompt.state).toBe('running');

    comfy.version = '0.42.0';
    expect(await refusal(setup.maintain('poll', job))).toMatchObject(busy);
    await setup.maintain('cancel', job);
    await setup.maintain('poll', job);
    expect(await setup.jobState(job)).toBe('cancelled');
    comfy.newPromptState = 'success';
    await images.order();
  });

  test.for(['unknown', 'cancel_requested'])(
    'in %s is let go by the user once ComfyUI has forgotten its prompt, on any release',
    async (uncertain) => {
      const { comfy, images, setup } = await startImageConnector();
      comfy.version = '0.41.2';
      comfy.newPromptState = 'running';
      let job = await images.start(await images.accept());
      if (uncertain === 'cancel_requested') job = await images.cancel(job);
      comfy.lastPrompt.state = 'forgotten';
      comfy.newPromptState = 'success';

      // The site's own poll and cancel keep it, and this release is sent no cancellation.
      for (const ask of [images.poll, images.cancel]) {
        expect(await ask.call(images, job)).toMatchObject({ state: uncertain });
      }
      expect(comfy.requests.filter(({ path }) => path.startsWith('/api/'))).toEqual([]);
      await expect(images.order()).rejects.toThrow(busy.code);

      await setup.maintain('poll', job);
      expect((await setup.maintenance()).jobs).toContainEqual(
        expect.objectContaining({ job: await images.view(job), holds_capacity: false }),
      );
      expect(await setup.jobState(job)).toBe('unknown');
      await images.order();
    },
  );

  test('is kept while ComfyUI does not plainly show that it has forgotten the prompt', async () => {
    const { comfy, images, setup } = await startImageConnector();
    comfy.newPromptState = 'running';
    const job = await images.start(await images.accept());
    const prompt = comfy.lastPrompt;
    prompt.state = 'forgotten';
    const history = `/history/${prompt.id}`;

    // A poll asks each twice: the first answer shows the prompt gone, the second, to make sure, not.
    const secondLooks: [string, Responder][] = [
      ['/queue', (response) => response.end('<html>')],
      ['/queue', (response) => response.writeHead(503).end()],
      [history, (response) => sendJson(response, { [randomUUID()]: {} })],
      [history, (response) => sendJson(response, [])],
    ];
    for (const [path, answer] of secondLooks) {
      comfy.script(path, comfy.ordinary, answer);
      const refused = await refusal(setup.maintain('poll', job));
      expect(refused, path).toMatchObject(unconfirmed);
      expect((await setup.maintenance()).jobs[0]).toMatchObject({ holds_capacity: true });
    }

    // A prompt that ends while it is asked about is not taken for forgotten, nor is its picture.
    comfy.script('/queue', (response, request) => {
      prompt.state = 'success';
      return comfy.ordinary(response, request);
    });
    expect(await refusal(setup.maintain('poll', job))).toMatchObject(unconfirmed);
    await setup.maintain('poll', job);
    expect(await setup.jobState(job)).toBe('ready');
    await images.manifest(job);
  });

  test.for(['a garbled answer', 'a crash'])(
    'without a prompt id, lost to %s, fails once both queues are empty',
    async (loss) => {
      const { comfy, connector, images, setup } = await startImageConnector();
      const job = await images.accept();
      comfy.script('/prompt', (response, request) => {
        comfy.enqueue(request);
        return loss === 'a crash' ? connector.kill() : response.end('<html>');
      });
      if (loss === 'a crash') {
        await expect(images.start(job)).rejects.toThrow();
        await connector.exitStatus;
        await connector.start();
        await setup.checked();
      } else {
        await images.start(job);
      }
      expect(await setup.jobState(job)).toBe('unknown');

      for (const state of ['pending', 'running'] as const) {
        comfy.lastPrompt.state = state;
        expect(await refusal(setup.maintain('poll', job))).toMatchObject(busy);
      }
      await expect(images.order()).rejects.toThrow(busy.code);

      comfy.lastPrompt.state = 'success';
      await setup.maintain('poll', job);
      expect(await setup.jobState(job)).toBe('failed');
      await images.order();
    },
  );

  test('without a prompt id can still be released after its grant was revoked', async () => {
    const { comfy, grant, images, setup } = await startImageConnector();
    comfy.script('/prompt', (response) => response.writeHead(500).end());
    const job = await images.start(await images.accept());
    await setup.revoke(grant);
    expect(await setup.maintenance()).toMatchObject({ can_switch: false, cleanup_count: 0 });
    await setup.maintain('poll', job);
    expect(await setup.maintenance()).toMatchObject({ can_switch: true, cleanup_count: 1 });
  });

  test('makes the window wait for no answer of ComfyUI', async () => {
    const { comfy, connector, images, setup } = await startImageConnector();
    const job = await images.start(await images.accept());
    const history = `/history/${comfy.lastPrompt.id}`;
    const asked = new Promise<() => void>((resolve) =>
      comfy.script(history, (response) => resolve(() => response.end())),
    );
    const polling = images.send({ op: 'poll', job_id: job.id });
    const answer = await asked;
    const [status, refused] = await Promise.all([
      setup.status(),
      connector.refusal('image_maintenance_status'),
    ]);
    expect(status).toMatchObject({ state: 'busy', grants: [] });
    expect(refused).toMatchObject(busy);
    answer();
    await polling;
  });
});

describe('a changed weight file', () => {
  test('stops new work at once, and after a restart until it is approved anew', async () => {
    const { comfy, connector, images, model, setup, clientFor } = await startImageConnector();
    const job = await images.accept();
    touch(model.zImage!.vae);
    await expect(images.start(job)).rejects.toThrow(unavailable.code);
    const changed = { state: 'needs_review', review_reason: 'image_model_changed' };
    expect(await setup.status()).toMatchObject(changed);

    await connector.restart();
    expect(await setup.checked()).toMatchObject(changed);
    await expect(images.discover()).rejects.toThrow('endpoint_not_allowed');
    expect(await connector.refusal('recheck_image_files')).toMatchObject(conflict);
    expect(await refusal(setup.preview(model))).toMatchObject(
      failedCheck({ stage: 'local_state', reason: 'locked' }),
    );

    // Recovery opens the store for the user's sake, but lets no job start on these files.
    expect(await setup.maintenance()).toMatchObject({ needs_recovery: true, jobs: [] });
    await setup.maintain('recover');
    expect(await setup.jobState(job)).toBe('queued');
    await expect(images.start(job)).rejects.toThrow(busy.code);
    expect(comfy.prompts).toEqual([]);

    const grant = await setup.approve(model, { replaceModel: true });
    expect(await setup.status()).toMatchObject({ state: 'ready', grants: [grant] });
    await clientFor(grant).order();
  });

  test('is found by its content when its size and time were kept', async () => {
    const { connector, home, images, model, setup } = await startImageConnector();
    const file = localPath(model.path);
    const original = fs.readFileSync(file);
    const rewrite = (content: Buffer) => {
      fs.writeFileSync(file, content);
      fs.utimesSync(file, 1_700_000_000, 1_700_000_000);
    };
    rewrite(original);
    await setup.approve(model, { replaceModel: true });
    const approved = home.read('images/setup.json');

    rewrite(Buffer.from(original).fill(1, original.length - 1));
    await connector.restart();
    expect(await setup.checked()).toMatchObject({ review_reason: conflict.code });
    await expect(images.discover()).rejects.toThrow('endpoint_not_allowed');

    rewrite(original);
    await connector.command('recheck_image_files');
    expect(await setup.status()).toMatchObject({ state: 'ready' });
    expect((await images.discover()).routes).toHaveLength(1);
    expect(await connector.refusal('recheck_image_files')).toMatchObject(conflict);
    expect(home.read('images/setup.json')).toBe(approved);
  });
});

test('a store under a foreign marker is taken over only as the user has seen it', async () => {
  const { connector, home, images, setup } = await startImageConnector();
  const { manifest, png } = await images.order();
  await connector.close();
  home.write('images/journal/.owner', randomUUID());
  await connector.start();
  expect(await setup.checked()).toMatchObject({
    state: 'needs_review',
    review_reason: 'image_journal_locked',
  });

  const { revision } = await setup.maintenance();
  home.write('images/journal/.owner', randomUUID());
  expect(await refusal(setup.maintain('recover', undefined, { revision }))).toMatchObject(conflict);
  expect(await setup.maintenance()).toMatchObject({ needs_recovery: true });

  await setup.maintain('recover');
  expect(await setup.status()).toMatchObject({ state: 'ready', review_reason: null });
  expect((await images.download(manifest)).equals(png)).toBe(true);
  await images.order();
});

test('a journal that is no longer ours is named as such, not as an outdated view', async () => {
  const { home, images, setup } = await startImageConnector();
  const job = await images.accept();
  const { revision } = await setup.maintenance();
  home.write('images/journal/.owner', randomUUID());

  const journalInvalid = { code: 'image_journal_invalid' };
  expect(await refusal(setup.maintenance())).toMatchObject(journalInvalid);
  for (const action of ['cleanup', 'poll', 'cancel']) {
    const refused = await refusal(setup.maintain(action, job, { revision }));
    expect(refused, action).toMatchObject(journalInvalid);
  }
});
