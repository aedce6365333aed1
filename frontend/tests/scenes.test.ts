// Every screen is accessible, and fits the smallest window.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import type axe from 'axe-core';
import { expect, test } from 'vitest';
import { supportedLanguages } from '../src/i18n/languages.ts';
import { windowSizes } from './support/browser.ts';
import { type Scene, scenes, showScene } from './support/scenes.ts';
import { windowOpener } from './support/window.ts';

const open = windowOpener();

const axeFile = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const axeSource = fs.readFileSync(axeFile, 'utf8');
const colourRules = ['color-contrast', 'link-in-text-block'];

/** Runs in the page. */
async function seriousFindings(runOnly?: string[]): Promise<string[]> {
  const checker = (window as unknown as { axe: typeof axe }).axe;
  const { violations } = await checker.run({
    preload: false,
    resultTypes: ['violations'],
    runOnly,
  });
  return violations
    .filter(({ impact }) => impact === 'serious' || impact === 'critical')
    .flatMap(({ id, nodes }) =>
      nodes.map((node) => `${id}: ${node.target} ${node.failureSummary}`),
    );
}

/** Runs in the page. */
function overflowingElements(): string[] {
  const elements = document.querySelectorAll('html, #main, #main :not(input, svg, svg *)');
  return [...elements]
    .filter(({ clientWidth, scrollWidth }) => clientWidth > 0 && scrollWidth > clientWidth + 1)
    .map((element) => element.outerHTML.slice(0, 80));
}

test.each(Object.entries<Scene>(scenes))('%s', async (_, scene) => {
  const options = { locale: 'ru', viewport: windowSizes.smallest };
  const shell = scene.shell?.();
  const page = await showScene(open, { ...scene, shell: shell && (() => shell) }, options);
  await page.evaluate(axeSource);
  expect(await page.evaluate(seriousFindings, undefined), 'light').toEqual([]);
  // The dark scheme changes nothing but colours.
  await page.emulateMedia({ colorScheme: 'dark' });
  expect(await page.evaluate(seriousFindings, colourRules), 'dark').toEqual([]);

  expect(await page.evaluate(overflowingElements)).toEqual([]);
  // Only a shell can change the language from any screen.
  if (!shell) return;
  for (const { code } of supportedLanguages) {
    await shell.emit('language', code);
    expect(await page.evaluate(overflowingElements), code).toEqual([]);
  }
});
