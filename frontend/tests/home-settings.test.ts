import type { Page } from 'playwright-core';
import { expect, test } from 'vitest';
import { previewStatus } from '../src/bridge/preview-data.ts';
import { settled } from './support/browser.ts';
import { heldAnswer, pairedWith, refuse, ScriptedShell } from './support/scripted-shell.ts';
import { expectFocus, expectText, pageContent, windowOpener } from './support/window.ts';

const open = windowOpener();

const modelsNamed = (...names: string[]) =>
  names.map((name) => ({ ...previewStatus().models[0]!, name }));

async function openSettings(shell: ScriptedShell): Promise<Page> {
  const page = await open({ shell });
  await page.click('#nav-settings');
  return page;
}

test('markup in a name stays text', async () => {
  const markup = '<img src=x><b>bold</b>';
  const shell = new ScriptedShell({ ...pairedWith({ name: markup }), models: modelsNamed(markup) });
  const page = await open({ shell });
  await expectText(page, '[aria-labelledby="card-wordpress"]', markup);
  await expectText(page, '.model-name', markup);
  expect(await page.locator('img, b').count()).toBe(0);
});

test('models with like names each have their own switch, which keeps the focus', async () => {
  const shell = new ScriptedShell({ models: modelsNamed('a.b', 'a-b', 'a-b-2') });
  const page = await open({ shell });
  await page.click('#models-summary');
  await page.getByText('a-b', { exact: true }).click();
  await settled(page);
  await page.keyboard.press('Space');
  const switchedOff = { model: 'a-b', enabled: false };
  await expect.poll(() => shell.sent('set_model_enabled')).toEqual([switchedOff, switchedOff]);
});

test('a section stays open through a rebuild that follows the click at once', async () => {
  const page = await open({ shell: new ScriptedShell() });
  await page.locator('#models-summary').evaluate((summary: HTMLElement) => {
    summary.click();
    dispatchEvent(new CustomEvent('shell:language', { detail: 'de' }));
  });
  await expectText(page, '#refresh-models', 'Modelle aktualisieren');
  expect(await page.isVisible('#refresh-models')).toBe(true);
});

test('an action disables the controls, and its failure becomes a warning', async () => {
  const held = heldAnswer();
  const set_paused = () => held.answer().then(refuse('config'));
  const page = await open({ shell: new ScriptedShell(pairedWith(), { set_paused }) });
  await page.click('#pause');
  expect(await page.locator('button:enabled').count()).toBe(0);

  held.give(null);
  await expectText(page, '[role="alert"]', 'The setting could not be saved.');
  await expectText(page, '#announcer', 'The setting could not be saved.');
  await expectText(page, '#pause:enabled', 'Pause');
});

test('a connection check names what is wrong', async () => {
  const shell = new ScriptedShell(pairedWith());
  const page = await open({ shell });
  for (const [ollama, wordpress, verdict] of [
    ['running', { Ok: null }, 'Everything is fine.'],
    ['stopped', { Err: 'timeout' }, 'The website did not respond in time.'],
    ['stopped', { Ok: null }, 'The check found a problem.'],
  ] as const) {
    shell.answers.check_connection = { ollama, wordpress };
    await page.click('#check');
    await expectText(page, '.notice', verdict);
  }
  await shell.emit('check-report', { ollama: 'running', wordpress: null });
  await expectText(page, '.notice', 'Everything is fine.');
});

test('a status event does not swallow a click that has begun', async () => {
  const shell = new ScriptedShell(pairedWith());
  const page = await open({ shell });
  await page.hover('#pause');
  await page.mouse.down();
  await shell.publish({ load: { active: 1, queued: 0 } });
  await page.mouse.up();
  await expect.poll(() => shell.sent('set_paused')).toEqual([{ paused: true }]);
});

test('typing survives status events, caret included', async () => {
  const shell = new ScriptedShell();
  const page = await openSettings(shell);
  await page.click('#connection-custom');
  const fields = ['#device', '#custom-host', '#custom-token'];
  for (const field of fields) {
    await page.fill(field, 'typed!');
    await page.keyboard.press('ArrowLeft');
    await shell.publish({ autostart: !shell.status.autostart });
    await page.keyboard.type(' on');
  }
  for (const field of fields) expect(await page.inputValue(field)).toBe('typed on!');
  expect(await page.isChecked('#autostart')).toBe(true);
});

test("a status event waits for the end of an input method's composition", async () => {
  const shell = new ScriptedShell();
  const page = await openSettings(shell);
  await page.dispatchEvent('#device', 'compositionstart');
  await shell.publish({ autostart: true });
  expect(await page.isChecked('#autostart')).toBe(false);
  await page.dispatchEvent('#device', 'compositionend');
  expect(await page.isChecked('#autostart')).toBe(true);
});

test('the token lives in its field alone, and leaves the page when it is sent', async () => {
  const token = 'eyJ-very-secret';
  const held = heldAnswer();
  const use_custom_tunnel = () => held.answer().then(refuse('custom_token_invalid'));
  const shell = new ScriptedShell({}, { use_custom_tunnel });
  const page = await openSettings(shell);
  await page.click('#connection-custom');
  await page.fill('#custom-host', 'ai.example.com');
  await page.fill('#custom-token', token);
  await shell.publish({ autostart: true });
  expect(await page.content()).not.toContain(token);

  await page.click('#save-domain');
  expect(await pageContent(page)).not.toContain(token);
  held.give(null);
  await expectText(page, '[role="alert"]', 'The tunnel token is invalid.');
  expect(shell.sent('use_custom_tunnel')).toEqual([{ hostname: 'ai.example.com', token }]);
  expect(await page.inputValue('#custom-host')).toBe('ai.example.com');
  expect(await pageContent(page)).not.toContain(token);
});

test('only an unpairing by the site is announced as one', async () => {
  const held = heldAnswer();
  const shell = new ScriptedShell(pairedWith(), { unpair: held.answer });
  const page = await openSettings(shell);
  await page.click('#disconnect');
  await expectFocus(page, 'disconnect-yes');
  await page.keyboard.press('Enter');
  await shell.publish(pairedWith({ link: 'revoked' }));
  expect(await page.locator('.notice').count()).toBe(0);
  held.give({ complete: false });
  await expectText(page, '[role="alert"]', 'Not all steps could be completed');

  await shell.publish(pairedWith());
  await shell.publish(pairedWith({ link: 'revoked' }));
  await expectText(page, '[role="alert"]', 'The connection was removed in WordPress.');
});

test('a revocation by the site is heard after an unpairing that did not take hold', async () => {
  const shell = new ScriptedShell(pairedWith(), { unpair: { complete: false } });
  const page = await openSettings(shell);
  await page.click('#disconnect');
  await page.click('#disconnect-yes');
  await expectText(page, '[role="alert"]', 'Not all steps could be completed');

  await shell.publish(pairedWith({ link: 'revoked', last_error: 'connector_revoked' }));
  await expectText(page, '[role="alert"]', 'The connection was removed in WordPress.');
});

test('pairing again asks nothing, and frees the connection type', async () => {
  const connection = {
    ...previewStatus().connection,
    mode: 'custom',
    hostname: 'ai.test',
  } as const;
  const shell = new ScriptedShell({ ...pairedWith(), connection }, { unpair: { complete: false } });
  const page = await openSettings(shell);
  await expectText(page, '.connection', 'Own domain: ai.test');
  expect(await page.isVisible('#connection-cloud')).toBe(false);

  await page.click('#pair-again');
  await expectFocus(page, 'site');
  await shell.publish({ site: null });
  await page.click('#connection-cloud');
  await expectText(page, '.notice', 'BrisalConnect Cloud is selected.');
  expect([shell.sent('unpair'), shell.sent('use_brisalconnect_cloud')]).toEqual([[{}], [{}]]);
});

test('a clean-up is reported as done only when it is done for every site', async () => {
  const retry_cleanup = [{ complete: true }, { complete: false }];
  const shell = new ScriptedShell({ cleanup_pending: true }, { retry_cleanup });
  const page = await openSettings(shell);
  await page.click('#cleanup');
  await settled(page);
  expect(await page.isVisible('.notice-ok')).toBe(false);

  shell.answers.retry_cleanup = [];
  await page.click('#cleanup');
  await expectText(page, '.notice-ok', 'Cleanup completed.');
});
