// A disk that fills up under the running connector: each write is refused plainly, nothing that was
// saved is lost, and all works again once there is room.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { expect, onTestFinished, test, type TestContext } from 'vitest';
import { startImageConnector } from './harness/images.ts';
import { startPairedConnector, type Home, type Status } from './harness/index.ts';

/** Moves the home onto a small file system of its own, which the test can fill and free. */
function smallDisk(context: TestContext) {
  context.skip(process.getuid?.() !== 0, 'mounting a file system needs root');
  const filler = { path: '' };
  const prepareHome = (home: Home) => {
    const config = home.read('config.json');
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=64m,mode=0700', 'tmpfs', home.dir]);
    onTestFinished(() => void execFileSync('umount', ['--lazy', home.dir]));
    home.write('config.json', config);
    filler.path = home.path('filler');
  };
  const fill = () => {
    const block = Buffer.alloc(1 << 20, 1);
    const file = fs.openSync(filler.path, 'a');
    try {
      for (;;) fs.writeSync(file, block);
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== 'ENOSPC') throw error;
    } finally {
      fs.closeSync(file);
    }
    // What a smaller write would still find.
    fs.appendFileSync(filler.path, Buffer.alloc(fs.statfsSync(filler.path).bavail * 4096));
  };
  return { prepareHome, fill, free: () => fs.rmSync(filler.path) };
}

test('a full disk refuses a setting, and keeps the one saved and the chat', async (context) => {
  const disk = smallDisk(context);
  const { connector, home, gateway } = await startPairedConnector({
    prepareHome: disk.prepareHome,
  });
  const saved = home.read('config.json');

  disk.fill();
  expect((await connector.refusal('set_paused', { paused: true })).code).toBe('config');
  expect(home.read('config.json')).toBe(saved);
  expect((await gateway.chat()).status).toBe(200);
  expect((await connector.command<Status>('get_status')).paused).toBe(false);

  disk.free();
  await connector.command('set_paused', { paused: true });
  await connector.restart();
  expect((await connector.command<Status>('get_status')).paused).toBe(true);
});

test('a full disk refuses a picture, and loses no job acknowledged', async (context) => {
  const disk = smallDisk(context);
  const { connector, images, setup } = await startImageConnector('z-image', {
    prepareHome: disk.prepareHome,
  });
  const { job } = await images.order();

  // Once a write has failed, the store trusts its files again only when it is opened anew.
  disk.fill();
  await expect(images.accept()).rejects.toThrow('image_journal_invalid');
  disk.free();
  await expect(images.view(job)).rejects.toThrow('image_journal_invalid');

  await connector.restart();
  await setup.checked();
  expect((await images.view(job)).state).toBe('ready');
  expect((await images.order()).job.state).toBe('ready');
});
