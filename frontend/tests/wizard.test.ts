import { expect, test } from 'vitest';
import {
  heldAnswer,
  host,
  pairingPreview,
  refuse,
  ScriptedShell,
} from './support/scripted-shell.ts';
import { expectFocus, expectText, windowOpener } from './support/window.ts';

const open = windowOpener();

test('pairs by keyboard alone, past a wrong code and a wrong address', async () => {
  const page = await open();
  const { keyboard } = page;
  const tabToAndPress = async (id: string) => {
    await expect.poll(() => page.isVisible(`#${id}`)).toBe(true);
    for (let stop = 0; stop < 10 && !(await page.isVisible(`#${id}:focus`)); stop++) {
      await keyboard.press('Tab');
    }
    await keyboard.press('Enter');
  };

  await tabToAndPress('connect');
  await expectFocus(page, 'site');
  await keyboard.type('example.com');
  await keyboard.press('Tab');
  await keyboard.type('abc7k92\n');
  await expectText(page, '[role="alert"]', 'The pairing code is invalid.');
  await keyboard.type('p');
  expect(await page.inputValue('#code')).toBe('ABC7-K92P');
  await keyboard.press('Enter');

  await tabToAndPress('confirm');
  await expectText(page, '[role="alert"]', 'WordPress reports www.example.com');
  await tabToAndPress('use-suggestion');
  await expectText(page, '#confirm', 'Connect to www.example.com');
  await tabToAndPress('confirm');
  await tabToAndPress('close');
  await expectText(page, '.cards', 'Beispiel-Website – End-to-end encrypted');
});

test('waits at the Ollama step, and keeps what is typed through status events', async () => {
  const shell = new ScriptedShell({ ollama: { status: 'stopped', version: '' } });
  const page = await open({ shell });
  await page.click('#connect');
  await shell.publish({ ollama: { status: 'running', version: '1.0' } });
  await expectText(page, '[aria-current="step"]', 'Ollama');
  await page.click('#next');

  await page.fill('#site', host);
  await page.fill('#code', 'abck92p');
  await page.keyboard.press('Home');
  await shell.publish();
  await page.keyboard.type('7\n');
  await page.click('#cancel');
  await expect.poll(() => shell.sent('cancel_pairing')).toHaveLength(1);
  expect(shell.sent('preview_pairing')).toEqual([{ site: host, code: '7ABC-K92P' }]);
  expect(await page.inputValue('#site')).toBe(pairingPreview.site_url);
});

test('a pairing link waits for consent, and the outcome of an older one is not taken for it', async () => {
  const held = heldAnswer();
  const answers = { pending_pairing: pairingPreview, confirm_pairing: held.answer };
  const shell = new ScriptedShell({}, answers);
  const page = await open({ shell });
  await expectText(page, '.confirm', 'Pairing link received.');
  expect(shell.sent('confirm_pairing')).toEqual([]);
  await page.click('#confirm');

  await shell.emit('pairing-request', { ...pairingPreview, host: 'other.example' });
  held.give({ confirmed: true });
  await expectText(page, '#announcer', 'Connected');
  await expectText(page, '.host', 'other.example');
  expect(shell.sent('confirm_pairing')).toEqual([{ confirmedHost: host }]);
});

test('a refused link or pairing leads back to the form', async () => {
  const shell = new ScriptedShell({}, { confirm_pairing: refuse('pairings_locked') });
  const page = await open({ shell });
  await page.waitForSelector('#connect');
  await shell.emit('pairing-link-invalid', { code: 'invalid_link', message: '' });
  await expectText(page, '[role="alert"]', 'The pairing link is invalid.');

  await page.click('#next');
  await page.click('#confirm');
  await expectText(page, '[role="alert"]', 'Too many failed attempts.');
  await page.click('#retry');
  await expectFocus(page, 'site');
});
