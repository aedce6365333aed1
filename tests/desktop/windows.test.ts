// The real Windows program and its installer, under Wine on a display.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { beforeEach, expect, onTestFinished, test } from 'vitest';
import { localPath, programPath } from '../e2e/harness/index.ts';
import { answerDialog } from './harness/keyboard.ts';
import { Program, run } from './harness/program.ts';
import { fakeRelease, whilePackaging } from './harness/tunnel-release.ts';
import {
  builtProgram,
  closeRunningInstance,
  configFile,
  origin,
  registry,
  resetUser,
  userPath,
  webViewRuntime,
  WindowsApplication,
} from './harness/windows-application.ts';

const product = 'Brisal AI Local Connector';
const link = 'brisalai://pair?v=1&site=https%3A%2F%2Fb%C3%BCcher.example.org&code=K7MP-Q2XW';
const currentVersion = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion';
const runKey = `${currentVersion}\\Run`;
const schemeKey = 'HKCU\\Software\\Classes\\brisalai';
const linkCommand = () => registry.read(`${schemeKey}\\shell\\open\\command`);

beforeEach(async () => {
  resetUser();
  await Promise.all([
    webViewRuntime.install(),
    registry.remove(runKey),
    registry.remove(schemeKey),
  ]);
});

test('it starts, serves, takes a link from a second instance, and quits', async () => {
  const app = await new WindowsApplication(['--hidden']).boot();
  expect(await app.bridge.invoke('app_info')).toMatchObject({ os: 'windows', dev_mode: false });
  expect(app.host.get('visible')).toBe(false);
  expect(app.host.get('size')).toEqual([520, 760]);

  const { gateway_port } = JSON.parse(fs.readFileSync(configFile, 'utf8'));
  const reply = await fetch(`http://127.0.0.1:${gateway_port}/brisal/v1/ping`);
  expect([reply.status, reply.headers.get('brisal-connector-protocol')]).toEqual([401, '1']);

  const requests = await app.listen('pairing-request');
  expect(await new Program('wine', [builtProgram, link]).exitStatus).toBe(0);
  await expect.poll(() => requests).toMatchObject([{ host: 'xn--bcher-kva.example.org' }]);
  await expect.poll(() => app.host.get('visible')).toBe(true);

  app.clickCloseButton();
  await expect.poll(() => app.host.get('visible')).toBe(false);
  const navigations = await app.listen('navigate');
  app.clickInTray('settings');
  await expect.poll(() => navigations).toEqual(['settings']);
  await expect.poll(() => app.host.get('visible')).toBe(true);

  app.clickInTray('quit');
  expect(await app.program.exitStatus).toBe(0);
  expect(app.log).toContain('connector stopped');
});

test('the web view gets the page under its policy, and is kept from everything else', async () => {
  const app = await new WindowsApplication().boot();
  expect(Object.fromEntries(app.host)).toMatchObject({
    'developer tools': false,
    'host objects': false,
    filter: `${origin}/*`,
    navigate: `${origin}/index.html`,
    visible: true,
  });

  const page = await app.raise('request', { uri: `${origin}/index.html` });
  expect(page).toMatchObject({ answered: true, status: 200 });
  const script = await app.raise('request', { uri: origin + /src="([^"]+)"/.exec(page.body)?.[1] });
  const hash = createHash('sha256').update(script.body).digest('base64');
  expect(script.headers).toContain('Content-Type: text/javascript');
  expect(/script-src 'self' ([^;]+);/.exec(page.headers)?.[1]).toContain(`'sha256-${hash}'`);
  expect(await app.raise('request', { uri: `${origin}/../config.json` })).toMatchObject({
    status: 404,
  });

  const elsewhere = `${origin}.example.org/index.html`;
  expect(await app.raise('navigation', { uri: elsewhere })).toEqual({ refused: true });
  expect(await app.raise('new window')).toEqual({ refused: true });

  // Even with the right key, a message from another origin goes unheard.
  const key = /key: '(.+?)'/.exec(String(app.host.get('script')))?.[1];
  const rename = (uri: string, name: string) =>
    app.raise('message', {
      uri,
      text: JSON.stringify({ key, id: name, command: 'set_device_name', args: { name } }),
    });
  await rename(`${origin}/index.html`, 'Küche 🍳');
  await rename(elsewhere, 'Stranger');
  await app.bridge.invoke('set_paused', { paused: true });
  expect(await app.bridge.invoke('get_status')).toMatchObject({ device_name: 'Küche 🍳' });

  await app.raise('crash');
  expect(app.host.has('reload')).toBe(true);
});

test('the Run value is repaired at the start, unless the user has switched it off', async () => {
  await registry.write(runKey, product, 'C:\\Old Place\\connector.exe --hidden');
  const app = await new WindowsApplication().boot();
  const repaired = /^"(.+)" --hidden$/.exec((await registry.read(runKey, product)) ?? '');
  expect(localPath(repaired?.[1] ?? '')).toBe(builtProgram);
  expect(await app.bridge.invoke('get_status')).toMatchObject({ autostart: true });
  await app.bridge.invoke('quit_app');
  await app.program.exitStatus;

  // As the Task Manager does it.
  await registry.write(
    `${currentVersion}\\Explorer\\StartupApproved\\Run`,
    product,
    '03000000',
    'REG_BINARY',
  );
  const { bridge } = await new WindowsApplication().boot();
  expect(await bridge.invoke('get_status')).toMatchObject({ autostart: false });
  expect(await bridge.invoke('set_autostart', { enabled: true })).toBe(true);
  expect(await bridge.invoke('set_autostart', { enabled: false })).toBe(false);
  expect(await registry.read(runKey, product)).toBeUndefined();
});

test('a Run value that is not text is reported, and left as it is', async () => {
  await registry.write(runKey, product, '1', 'REG_DWORD');
  const app = await new WindowsApplication().boot();
  expect(await app.bridge.invoke('get_status')).toMatchObject({ autostart: true });
  expect(app.log.match(/WARN app: autostart entry not quoted kind=/g)).toHaveLength(1);
  expect(await registry.read(runKey, product)).toBe('0x1');
});

test('on a scaled display the window has more pixels, not larger ones', async () => {
  const scale = (dpi: number) =>
    registry.write('HKCU\\Control Panel\\Desktop', 'LogPixels', String(dpi), 'REG_DWORD');
  await scale(120);
  onTestFinished(async () => void (await scale(96)));
  const app = await new WindowsApplication().boot();
  expect(app.host.get('size')).toEqual([650, 950]);
});

test('the dialogs give the chosen path or nothing, and signing out stops in order', async () => {
  const app = await new WindowsApplication().boot();
  const file = 'C:\\my weights.safetensors';
  fs.writeFileSync(userPath('../../my weights.safetensors'), '');
  const chosen = app.bridge.invoke('choose_image_weights');
  expect(await answerDialog(chosen, { title: '^Open', text: file, key: 'Return' })).toBe(file);
  const cancelled = app.bridge.invoke('choose_image_model_folder');
  expect(await answerDialog(cancelled, { title: '^Open|Folder', key: 'Escape' })).toBeNull();

  app.signOut();
  expect(await app.program.exitStatus).toBe(0);
  expect(app.log).toContain('connector stopped');
});

test('a restart stops the connector, and a new instance takes its place', async () => {
  const app = await new WindowsApplication().boot();
  onTestFinished(closeRunningInstance);
  void app.bridge.invoke('restart_app');
  expect(await app.program.exitStatus).toBe(0);
  await expect.poll(() => app.log).toMatch(/connector stopped[^]*app starting/);
});

// The log names the failure by a code, and the runtime's error by its number.
const refusal = { WEBVIEW2_PEER_REFUSES: '1' };
test.for([
  ['missing', webViewRuntime.uninstall, {}, 'web_view_missing', 'system:-2147023282'],
  ['refusing to start', async () => {}, refusal, 'web_view_failed', 'system:-2147024891'],
] as const)(
  'with the WebView2 runtime %s, a message is shown and the program ends',
  async ([, prepare, env, reason, cause]) => {
    await prepare();
    const app = new WindowsApplication(['--hidden'], builtProgram, env);
    expect(await answerDialog(app.program.exitStatus, { title: product, key: 'Return' })).toBe(101);
    expect(app.log).toMatch(
      `ERROR app: web view unavailable reason="${reason}" cause="${cause}"\n`,
    );
  },
);

test('the installer and the uninstaller work silently', whilePackaging, async () => {
  const { env, folder } = fakeRelease(fs.readFileSync(programPath('tunnel-peer')));
  expect(await run('scripts/package', ['windows', folder], env)).toMatchObject({ status: 0 });
  const installer = fs.readdirSync(folder).find((name) => name.endsWith('-setup.exe'));
  expect(await new Program('wine', [`${folder}/${installer}`, '/S']).exitStatus).toBe(0);

  const home = userPath('AppData/Local/Programs', product);
  const installed = `\\Programs\\${product}\\brisal-ai-connector.exe"`;
  const shortcut = userPath(
    'AppData/Roaming/Microsoft/Windows/Start Menu/Programs',
    `${product}.lnk`,
  );
  expect(fs.existsSync(shortcut)).toBe(true);
  expect(await linkCommand()).toContain(`${installed} "%1"`);

  const app = await new WindowsApplication([], `${home}/brisal-ai-connector.exe`).boot();
  expect(app.log).toContain('connector started');
  expect(app.log).not.toContain('tunnel component unavailable');
  await app.bridge.invoke('set_autostart', { enabled: true });
  expect(await registry.read(runKey, product)).toMatch(/^"C:.+" --hidden$/);

  // The uninstaller hands over to a copy of itself, whose last step removes this key.
  const uninstallEntry = () =>
    registry.read(`${currentVersion}\\Uninstall\\${product}`, 'DisplayName');
  expect(await uninstallEntry()).toBe(product);
  await new Program('wine', [`${home}/uninstall.exe`, '/S']).exitStatus;
  await expect.poll(uninstallEntry).toBeUndefined();
  expect(await app.program.exitStatus).toBe(0);
  expect(app.log).toContain('connector stopped');
  expect([home, shortcut].filter(fs.existsSync)).toEqual([]);
  expect([await registry.read(runKey, product), await linkCommand()]).toEqual([
    undefined,
    undefined,
  ]);
  expect(fs.existsSync(configFile)).toBe(true);
});
