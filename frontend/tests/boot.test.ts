import { expect, test } from 'vitest';
import { heldAnswer, pairedWith, pairingPreview, ScriptedShell } from './support/scripted-shell.ts';
import { expectFocus, expectText, windowOpener } from './support/window.ts';

const open = windowOpener();

test("shows each phase in the web view's language, then the home view in the connector's", async () => {
  const shell = new ScriptedShell({}, { startup_status: { state: 'loading', phase: 'images' } });
  shell.language = 'de';
  const page = await open({ shell, locale: 'fr-CA', query: 'scene=startup-error' });
  await expectText(page, '.startup-status', 'Vérification des fichiers');

  shell.answers.startup_status = { state: 'ready' };
  await expectText(page, '#connect', 'WordPress verbinden');
  await expectFocus(page, 'view-title');
  expect(await page.getAttribute('html', 'lang')).toBe('de');
  expect(shell.sent('begin_startup')).toHaveLength(1);
});

test('the start-up view fills the window without scrolling it', async () => {
  const shell = new ScriptedShell({}, { startup_status: { state: 'loading', phase: 'images' } });
  const page = await open({ shell });
  await page.waitForSelector('.startup-view');
  const heights = () => {
    const { clientHeight, scrollHeight } = document.documentElement;
    const view = document.querySelector('.startup-view')!.getBoundingClientRect().height;
    return { clientHeight, scrollHeight, view };
  };
  const { clientHeight, scrollHeight, view } = await page.evaluate(heights);
  expect({ scrollHeight, view }).toEqual({ scrollHeight: clientHeight, view: clientHeight });
});

test('a failed start offers to restart or to quit', async () => {
  const shell = new ScriptedShell({}, { startup_status: { state: 'failed', code: 'x' } });
  const page = await open({ shell });
  await page.click('#restart');
  await page.click('#quit');
  await expect
    .poll(() => [shell.sent('restart_app'), shell.sent('quit_app')])
    .toEqual([[{}], [{}]]);
  await expectText(page, '.startup-hint', 'If the system asks');
  expect(shell.sent('get_status')).toEqual([]);
});

test('a start refused for another connector on the same data says to quit that one', async () => {
  const failed = { state: 'failed', code: 'startup_already_running' };
  const shell = new ScriptedShell({}, { startup_status: failed });
  shell.language = 'de';
  const page = await open({ shell, locale: 'fr-FR' });
  await expectText(page, '.startup-hint', 'Un autre connecteur Brisal AI fonctionne déjà');
  await page.click('#restart');
  await expect.poll(() => shell.sent('restart_app')).toEqual([{}]);
});

test('starts the connector in a window that gets no animation frames', async () => {
  const page = await open({
    shell: new ScriptedShell(),
    beforeLoad: (blank) => blank.addInitScript('window.requestAnimationFrame = () => 0'),
  });
  await expectText(page, '#connect', 'Connect WordPress');
});

test('misses no change between reading the status and subscribing', async () => {
  const shell = new ScriptedShell();
  shell.answers.get_status = () => {
    const read = shell.status;
    shell.status = { ...read, ...pairedWith() };
    return read;
  };
  await expectText(await open({ shell }), '.cards', 'Sunrise Bakery');
});

test('a status event is not undone by an older reading that arrives after it', async () => {
  const shell = new ScriptedShell({}, { pending_pairing: pairingPreview });
  const older = shell.status;
  const late = heldAnswer();
  shell.answers.get_status = () => (shell.sent('get_status').length > 1 ? late.answer() : older);
  const page = await open({ shell });
  await expect.poll(() => shell.sent('get_status')).toHaveLength(2);

  await shell.publish(pairedWith());
  late.give(older);
  await page.waitForSelector('#confirm');
  await page.click('#nav-back');
  await expectText(page, '.cards', 'Sunrise Bakery');
});
