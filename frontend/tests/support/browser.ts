// The built page in Chromium, under the window's content security policy.
import path from 'node:path';
import { type Browser, type BrowserContextOptions, chromium, type Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';

const origin = 'https://page.test';

// The headless shell opens a page for a fraction of what the whole browser spends on one.
const launchOptions = {
  executablePath: '/usr/bin/chromium-headless-shell',
  args: ['--disable-gpu'],
};

const contentSecurityPolicy =
  "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; " +
  "connect-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'; " +
  "frame-ancestors 'none'";

const contentTypes: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
};

export const windowSizes = {
  usual: { width: 520, height: 760 },
  smallest: { width: 420, height: 560 },
};

/** What stands behind the page's IPC object. */
export interface ShellBackend {
  /** Rejects with the command's error value. */
  invoke(command: string, args: object): Promise<unknown>;
  /** Is handed the way to send events to the page. */
  attach(emit: (event: string, payload: unknown) => Promise<void>): void;
}

export interface WindowOptions extends BrowserContextOptions {
  query?: string;
  /** Without one, the page runs in its preview mode. */
  shell?: ShellBackend;
  beforeLoad?(page: Page): Promise<unknown>;
}

declare global {
  function askBackend(command: string, args: object): Promise<{ ok?: unknown; error?: unknown }>;
}

/** Runs in the page. */
function injectShell(): void {
  const brisalShell = {
    async invoke(command: string, args = {}) {
      const answer = await askBackend(command, args);
      if ('error' in answer) throw answer.error;
      return answer.ok;
    },
    async listen(name: string, handler: (payload: unknown) => void) {
      addEventListener(`shell:${name}`, (event) => handler((event as CustomEvent).detail));
    },
  };
  Object.assign(window, { brisalShell });
}

async function connectShell(page: Page, shell: ShellBackend): Promise<void> {
  await page.exposeFunction('askBackend', (command: string, args: object) =>
    shell.invoke(command, args).then(
      (ok) => ({ ok }),
      (error) => ({ error }),
    ),
  );
  await page.addInitScript(injectShell);
  shell.attach((name, detail) =>
    page.evaluate(
      ({ name, detail }) => void dispatchEvent(new CustomEvent(`shell:${name}`, { detail })),
      { name, detail },
    ),
  );
}

/** Built in memory, so that the tests neither need `dist/` nor disturb a build that reads it. */
async function buildPage(): Promise<Map<string, string>> {
  const root = path.resolve(import.meta.dirname, '../..');
  const built = await build({ root, logLevel: 'error', build: { write: false } });
  const { output } = built as Rolldown.RolldownOutput;
  return new Map(
    output.map((file) => [`/${file.fileName}`, 'code' in file ? file.code : String(file.source)]),
  );
}

let builtPage: ReturnType<typeof buildPage> | undefined;

/** Waits until a view is shown and no action of the page or of the image set-up is under way. */
export async function settled(page: Page): Promise<void> {
  await page.waitForSelector('body:not(:has([aria-busy="true"]))', { state: 'attached' });
}

export class PageBrowser {
  /** Uncaught exceptions, and whatever the policy has blocked. */
  readonly faults: string[] = [];

  private constructor(
    private readonly browser: Browser,
    private readonly files: Map<string, string>,
  ) {}

  static async launch(): Promise<PageBrowser> {
    const files = await (builtPage ??= buildPage());
    return new PageBrowser(await chromium.launch(launchOptions), files);
  }

  async open({ query = '', shell, beforeLoad, ...options }: WindowOptions = {}): Promise<Page> {
    const defaults = { locale: 'en', viewport: windowSizes.usual };
    const page = await this.browser.newPage({ ...defaults, ...options });
    page.setDefaultTimeout(60_000);
    page.on('pageerror', (error) => this.faults.push(String(error)));
    page.on('console', (line) => line.type() === 'error' && this.faults.push(line.text()));
    await page.route(`${origin}/**`, (route) => {
      const { pathname } = new URL(route.request().url());
      return route.fulfill({
        body: this.files.get(pathname) ?? '',
        contentType: contentTypes[path.extname(pathname)],
        headers: { 'Content-Security-Policy': contentSecurityPolicy },
      });
    });
    if (shell) await connectShell(page, shell);
    await beforeLoad?.(page);
    await page.goto(`${origin}/index.html?${query}`);
    return page;
  }

  close(): Promise<void> {
    return this.browser.close();
  }
}
