// The real Linux program, with its real page, tray and keyring.
import fs from 'node:fs';
import { expect, test } from 'vitest';
import { startOllama, waitFor } from '../e2e/harness/index.ts';
import {
  configFile,
  LinuxApplication,
  programFile,
  writeConfig,
} from './harness/linux-application.ts';
import { answerDialog } from './harness/keyboard.ts';
import { identifier, LinuxSession } from './harness/linux-session.ts';
import { run } from './harness/program.ts';

const link = 'brisalai://pair?v=1&site=https%3A%2F%2Fblog.example.org&code=K7MP-Q2XW';
const [homeView, settingsView, confirmation] = ['#connect', '#diagnostics', '#confirm'];

async function start(config: object = {}, ...args: string[]) {
  const session = await LinuxSession.start();
  writeConfig(session, config);
  return { session, app: await LinuxApplication.start(session, ...args) };
}

const visibleWindows = (session: LinuxSession) => expect.poll(() => session.windows());

test('it reaches the home view, and keeps its identity in the keyring', async () => {
  const { session, app } = await start({ ollama_url: (await startOllama()).url });
  await expect.poll(() => app.shows(homeView)).toContain('0.12.3');
  expect(await app.shows(homeView)).not.toContain('Vorschau');
  await visibleWindows(session).toMatchObject([
    { title: 'Brisal AI Local Connector', size: '520x760' },
  ]);
  await app.screenshot('home');
  expect(app.log.split('\n')[0]).toContain('app starting');

  const secrets = 'org.freedesktop.secrets';
  const stored = () =>
    session.callOnBus(
      secrets,
      '/org/freedesktop/secrets',
      'org.freedesktop.Secret.Service.SearchItems',
      '{}',
    );
  expect((await stored())?.match(/collection\/login\/\d+/g)).toHaveLength(2);

  expect(await app.terminate()).toEqual({ status: 0, console: '' });
  expect(app.log).toContain('connector stopped');
});

test('the page can neither run foreign code, nor reach out, nor leave', async () => {
  const ollama = await startOllama();
  const { app } = await start();
  await app.shows(homeView);

  await app.evaluate(`const script = document.createElement('script');
    script.textContent = 'window.injected = true';
    document.head.append(script);`);
  expect(await app.evaluate('return "injected" in window')).toBe(false);

  const reach = `return fetch(arguments[0], { mode: 'no-cors' }).then(() => 'reached', () => 'refused')`;
  expect(await app.evaluate(reach, `${ollama.url}/api/version`)).toBe('refused');
  await app.evaluate(
    'window.open(arguments[0]); location.href = arguments[0]',
    `${ollama.url}/api/version`,
  );

  // Only the bridge has the key, so this goes unheard.
  const forged = { key: 'guessed', id: '1', command: 'set_paused', args: { paused: true } };
  await app.evaluate(
    'webkit.messageHandlers.shell.postMessage(arguments[0])',
    JSON.stringify(forged),
  );
  await app.command('set_device_name', { name: 'Saved after the forgery' });
  expect(await app.command('get_status')).toMatchObject({ paused: false });
  expect(await app.evaluate('return location.href')).toBe('brisal-page://localhost/index.html');
  expect(ollama.requestsTo('/api/version')).toEqual([]);
  expect((await app.terminate()).console).toContain('Content Security Policy');
});

test('started hidden it runs all the same, and a second start brings it a pairing link', async () => {
  const { session, app } = await start({}, '--hidden');
  await app.shows(homeView);
  expect(await session.windows()).toEqual([]);

  expect(await session.run(programFile, link)).toMatchObject({ status: 0 });
  expect(await app.shows(confirmation)).toContain('blog.example.org');
  await visibleWindows(session).toHaveLength(1);
  await app.screenshot('confirmation');
  expect(app.log.match(/app starting/g)).toHaveLength(1);

  // As a browser opens it.
  await session.run('gio', 'open', link.replace('blog', 'shop'));
  await expect.poll(() => app.shows('main')).toContain('shop.example.org');
  expect(await app.terminate()).toEqual({ status: 0, console: '' });
});

test.each([
  { kind: 'a pairing link', argument: link, view: confirmation, text: 'blog.example.org' },
  { kind: 'an invalid link', argument: `${link}&v=2`, view: '#site', text: 'ungültig' },
])('$kind that starts the program is not lost', async ({ argument, view, text }) => {
  const { app } = await start({}, argument);
  expect(await app.shows(view)).toContain(text);
});

test('closing hides the window, and the tray does the rest', async () => {
  const { session, app } = await start({ ollama_url: (await startOllama()).url });
  const actions = [
    'Status öffnen',
    'Verbindung prüfen',
    'Ollama öffnen',
    'Einstellungen',
    'Beenden',
  ];
  const tray = expect.poll(() => app.trayLabels());
  await tray.toEqual(['○ Noch nicht verbunden', '● Ollama online', ...actions]);
  await app.shows(homeView);

  const close = async () => {
    const [window] = await waitFor(
      async () => (await session.windows()).length > 0 && session.windows(),
    );
    await session.run('wmctrl', '-ic', window!.id);
    await visibleWindows(session).toEqual([]);
  };
  await close();
  await app.clickInTray('Status öffnen');
  await visibleWindows(session).toHaveLength(1);

  await app.clickInTray('Verbindung prüfen');
  await app.shows('.notice');

  await close();
  await app.clickInTray('Einstellungen');
  await app.shows(settingsView);
  await visibleWindows(session).toHaveLength(1);
  await app.screenshot('settings');

  session.write('bin/ollama', '#!/bin/sh\necho started > "$HOME/ollama-ran"\n', 0o700);
  await app.clickInTray('Ollama öffnen');
  await waitFor(() => session.read('ollama-ran'));

  await app.command('set_paused', { paused: true });
  await app.command('set_language', { language: 'fr-CA' });
  await expect
    .poll(() => app.trayLabels())
    .toEqual(['○ Pas encore connecté', '◐ En pause', ...actions]);

  await app.clickInTray('Beenden');
  expect(await app.program.exitStatus).toBe(0);
  expect(app.log.match(/connector stopped/g)).toHaveLength(1);
});

test('the log-in entry is repaired at the start, and follows the switch', async () => {
  const entry = `.config/autostart/${identifier}.desktop`;
  const session = await LinuxSession.start();
  writeConfig(session, { autostart: false });
  session.write(entry, '[Desktop Entry]\nType=Application\nExec=/moved/away --hidden\n');
  const app = await LinuxApplication.start(session);
  await app.shows(homeView);
  expect(await app.command('get_status')).toMatchObject({ autostart: true });
  expect(session.read(entry)).toContain(`Exec="${programFile}" --hidden\n`);

  expect(await app.command('set_autostart', { enabled: false })).toBe(false);
  expect(fs.existsSync(session.path(entry))).toBe(false);
  expect(await app.command('set_autostart', { enabled: true })).toBe(true);
  expect(session.read(entry)).toContain(`Exec="${programFile}" --hidden\n`);
});

test('the dialogs give the chosen path or nothing', async () => {
  const { session, app } = await start();
  await app.shows(homeView);
  // The dialog selects the first file that passes its filter.
  for (const name of ['a.txt', 'my weights.safetensors']) session.write(`work/${name}`, '');
  const answer = (command: string, key: 'Return' | 'Escape') =>
    answerDialog(app.command(command), { title: '^Brisal AI$', key }, session.env);
  expect(await answer('choose_image_weights', 'Return')).toBe(
    session.path('work/my weights.safetensors'),
  );
  expect(await answer('choose_image_model_folder', 'Escape')).toBeNull();
});

test('a damaged configuration shows the failed view, from which one can quit or restart', async () => {
  const session = await LinuxSession.start();
  session.write(configFile, '{ damaged');
  const first = await LinuxApplication.start(session);
  await first.shows('#restart');
  await first.screenshot('failed');
  expect(await first.trayLabels()).toEqual([]);
  await first.click('#quit');
  expect(await first.program.exitStatus).toBe(0);
  expect(session.read(configFile)).toBe('{ damaged');

  const second = await LinuxApplication.start(session, link);
  await second.shows('#restart');
  writeConfig(session);
  await second.click('#restart');
  expect(await second.program.exitStatus).toBe(0);
  await expect.poll(() => second.trayLabels()).toContain('Beenden');
  const restarted = await session.ownerOf(identifier);
  expect(fs.readFileSync(`/proc/${restarted}/cmdline`, 'utf8')).toBe(`${programFile}\0`);
  await second.clickInTray('Beenden');
  await expect.poll(() => session.ownerOf(identifier)).toBe(0);
});

test('without a display, the program and `make run` say so', async () => {
  const env = { PATH: process.env.PATH, HOME: process.env.HOME };
  expect(await run(programFile, [], env)).toMatchObject({
    status: 101,
    output: expect.stringContaining('no display'),
  });
  expect((await run('scripts/run', [], env)).output).toContain('make demo');
});
