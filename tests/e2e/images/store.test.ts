// The image store on disk: through crashes, beside a second process, and among things not its own.
import fs from 'node:fs';
import path from 'node:path';
import { expect, test } from 'vitest';
import { sendJson } from '../../peers/http.ts';
import { ImageClient, type Job, type Manifest } from '../../peers/image-client.ts';
import { startImageConnector } from '../harness/images.ts';
import { Connector, forThisTest } from '../harness/index.ts';

const journalDir = 'images/journal';
const journalFile = `${journalDir}/journal.json`;
const ownerFile = `${journalDir}/.owner`;
const resultsDir = `${journalDir}/results`;

/** Kills the connector the moment that the store's folders have changed so many times. */
function killAtChange(connector: Connector, count: number) {
  const watchers = [journalDir, resultsDir].map((dir) =>
    fs.watch(connector.home.path(dir), () => --count <= 0 && void connector.kill()),
  );
  return { struck: () => count <= 0, close: () => watchers.forEach((each) => each.close()) };
}

/** Every entry below a folder, with what shows that it was touched. No link is followed. */
function survey(dir: string, except: string[] = []): string[] {
  return fs.readdirSync(dir).flatMap((name) => {
    const entry = path.join(dir, name);
    if (except.includes(entry)) return [];
    const stats = fs.lstatSync(entry);
    if (stats.isDirectory()) return [entry, ...survey(entry, except)];
    return `${entry} ${stats.ino} ${stats.size} ${stats.mtimeMs}`;
  });
}

test('killed again and again during writes, it reopens with all that it acknowledged', async () => {
  const { connector, setup, images, home } = await startImageConnector();
  const jobs = new Map<string, Job>();
  const manifests = new Map<Job, Manifest>();
  const acknowledged = (job: Job) => (jobs.set(job.id, job), job);
  const work = async () => {
    await connector.start();
    await setup.checked();
    for (;;) {
      const started = acknowledged(await images.start(acknowledged(await images.accept())));
      const ready = acknowledged(await images.poll(started));
      manifests.set(ready, await images.manifest(ready));
    }
  };

  // Each kill strikes later: first in the recovery from the one before, in the end after a picture.
  for (let change = 1; manifests.size < 3; change += 3) {
    await connector.kill();
    const killer = killAtChange(connector, change);
    const end = await work().catch((error: unknown) => error);
    killer.close();
    if (!killer.struck()) throw end;
    await connector.exitStatus;

    await connector.start();
    expect((await setup.checked()).review_reason).toBeNull();
    const stored = (await setup.maintenance()).jobs;
    for (const { id, revision } of jobs.values()) {
      expect(stored.find(({ job }) => job.id === id)?.job.revision).toBeGreaterThanOrEqual(
        revision,
      );
    }
    for (const { job, holds_capacity } of stored) {
      expect(job.state).not.toBe('submitting');
      if (holds_capacity) await setup.maintain('poll', job);
    }
  }

  for (const [job, manifest] of manifests) expect(await images.manifest(job)).toEqual(manifest);
  await images.order();
  expect(home.logLines('image_store_automatically_reopened')).not.toEqual([]);
}, 300_000);

test('a second process is locked out until the first has gone', async () => {
  const { connector, home, site, images, grant } = await startImageConnector();
  const job = await images.accept();
  const before = survey(home.path(journalDir));

  const second = new Connector(home);
  await expect(second.start()).rejects.toThrow('startup_already_running');
  expect(survey(home.path(journalDir))).toEqual(before);

  const cancelled = await images.cancel(job);
  await connector.close();
  expect(home.read(ownerFile)).toBe('');
  await forThisTest(second).start();
  const secondImages = new ImageClient(() => second.gateway(site), grant);
  expect(await secondImages.view(job)).toEqual(cancelled);
});

test('a store that cannot be vouched for is left as it is, for the user to review', async () => {
  const { connector, home, images, setup } = await startImageConnector();
  await images.accept();
  await connector.kill();
  const stranger = { ...JSON.parse(home.read(ownerFile)), installation: '0'.repeat(64) };

  const cases: [string, string | undefined, string][] = [
    [ownerFile, JSON.stringify(stranger), 'image_journal_locked'],
    [ownerFile, ' '.repeat(1025), 'image_journal_invalid'],
    [journalFile, '{"schema":3,', 'image_journal_locked'],
    ['images/setup.json', undefined, 'image_journal_invalid'],
  ];
  for (const [file, damaged, reason] of cases) {
    const sound = home.read(file);
    if (damaged) home.write(file, damaged);
    else fs.rmSync(home.path(file));
    const before = survey(home.path('images'));

    await connector.start();
    expect([file, (await setup.checked()).review_reason]).toEqual([file, reason]);
    await expect(images.discover()).rejects.toThrow('endpoint_not_allowed');
    await connector.close();
    expect(home.logLines('local image file check finished').at(-1)).toContain(reason);
    expect(survey(home.path('images'))).toEqual(before);
    home.write(file, sound);
  }
});

test('a linked result folder is neither served nor cleaned up', async () => {
  const { home, images, setup, grant } = await startImageConnector();
  const { job, manifest } = await images.order();
  const next = await images.poll(await images.start(await images.accept()));
  fs.renameSync(home.path(resultsDir, job.id), home.path('Bilder'));
  fs.symlinkSync(home.path('Bilder'), home.path(resultsDir, job.id));
  const before = survey(home.path('Bilder'));

  const { status, json } = await images.send({ op: 'manifest', job_id: job.id });
  expect([status, json.error?.code]).toEqual([503, 'image_journal_invalid']);
  await expect(images.chunk(manifest, 0)).rejects.toThrow('image_journal_invalid');
  await expect(images.manifest(next)).rejects.toThrow('image_journal_invalid');
  await expect(setup.revoke(grant)).rejects.toThrow('image_journal_invalid');
  await expect(setup.maintain('cleanup')).rejects.toThrow('image_journal_invalid');
  expect(survey(home.path('Bilder'))).toEqual(before);
});

test('a picture that has changed on disk since it was stored is not served', async () => {
  const { connector, home, images, setup } = await startImageConnector();
  const { job, manifest, png } = await images.order();
  const picture = home.path(resultsDir, job.id, 'output.png');
  const pieceBytes = Number(manifest.chunk_bytes);
  const lastPiece = Math.floor((png.length - 1) / pieceBytes) * pieceBytes;
  expect(lastPiece).toBeGreaterThan(0);

  // In its place, with its length and time, so that only its bytes differ. Its time is set in
  // whole seconds, which the file keeps exactly, and the manifest is asked for with that time.
  const time = Math.floor(fs.statSync(picture).mtimeMs / 1000);
  const put = (bytes: Buffer) => {
    fs.writeFileSync(picture, bytes);
    fs.utimesSync(picture, time, time);
  };
  const changed = Buffer.from(png);
  changed[png.length - 1]! ^= 1;
  // Though each of its pieces is known, neither the changed piece nor the manifest is handed out.
  for (const ask of [() => images.chunk(manifest, lastPiece), () => images.manifest(job)]) {
    put(png);
    expect(await images.manifest(job)).toEqual(manifest);
    put(changed);
    await expect(ask()).rejects.toThrow('image_journal_invalid');
    await expect(images.chunk(manifest, 0)).rejects.toThrow('image_journal_invalid');
  }

  fs.writeFileSync(picture, png);
  expect((await images.download(manifest)).equals(png)).toBe(true);
  // A connector that starts again knows nothing of it until it hands out its manifest.
  await connector.close();
  await connector.start();
  await setup.checked();
  expect(await images.manifest(job)).toEqual(manifest);
  expect((await images.download(manifest)).equals(png)).toBe(true);
});

test('nothing outside the store is touched, whatever a site or ComfyUI names', async () => {
  const { home, images, setup, grant, comfy } = await startImageConnector();
  const outside = () => survey(home.dir, [home.path(journalDir), home.path('logs')]);
  const before = outside();

  await images.order({ prompt: '../../../config.json' });
  await expect(images.accept({}, { key: '../setup' })).rejects.toThrow('image_input_invalid');
  const job = await images.start(await images.accept());
  const { id, history, filename } = comfy.lastPrompt;
  for (const name of ['../../../secrets.json', `../${filename}`]) {
    const forged = JSON.parse(JSON.stringify(history).replace(filename, name));
    comfy.script(`/history/${id}`, (response) => sendJson(response, forged));
    await expect(images.poll(job)).rejects.toThrow('image_backend_unconfirmed');
  }
  await images.manifest(await images.poll(job));
  await setup.revoke(grant);
  await setup.maintain('cleanup');

  expect(fs.readdirSync(home.path(resultsDir))).toEqual([]);
  expect(outside()).toEqual(before);
});
