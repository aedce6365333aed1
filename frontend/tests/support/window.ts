// Gives each test a window of its own, and asks questions about what it shows.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, onTestFinished } from 'vitest';
import { PageBrowser, type WindowOptions } from './browser.ts';

/** One browser serves the whole file. A test fails if its page throws or breaks the policy. */
export function windowOpener(): (options?: WindowOptions) => Promise<Page> {
  let browser: PageBrowser;
  beforeAll(async () => void (browser = await PageBrowser.launch()));
  afterAll(() => browser.close());

  return async (options) => {
    const page = await browser.open(options);
    onTestFinished(async () => {
      await page.close();
      expect(browser.faults.splice(0)).toEqual([]);
    });
    return page;
  };
}

/** Waits until the element holds the text. */
export function expectText(page: Page, selector: string, text: string): Promise<void> {
  const shown = async () => (await page.locator(selector).allTextContents()).join('\n');
  return expect.poll(shown).toContain(text);
}

/** Waits until the element with this id has the keyboard focus. */
export function expectFocus(page: Page, id: string): Promise<void> {
  return expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe(id);
}

/** All that the page holds as markup or in its fields. */
export function pageContent(page: Page): Promise<string> {
  return page.evaluate(() => {
    const typed = [...document.querySelectorAll('input')].map((field) => field.value);
    return [document.documentElement.outerHTML, ...typed].join('\n');
  });
}
