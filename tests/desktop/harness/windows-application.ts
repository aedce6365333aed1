// The real Windows program under Wine. The stand-in for WebView2 (webview2_peer.cpp) lets a test
// be the page: the script that the program injects runs here, in a context of its own.
import { randomUUID } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import vm from 'node:vm';
import { onTestFailed } from 'vitest';
import { buildDir, nowhere, programPath, targetPath, waitFor } from '../../e2e/harness/index.ts';
import { Program, run } from './program.ts';

export const identifier = 'de.brisal.ai.connector';
export const origin = 'http://brisal-page.localhost';
export const builtProgram = programPath('brisal-ai-connector');

const [WM_CLOSE, WM_ENDSESSION, WM_COMMAND] = [0x10, 0x16, 0x111];

const runtimeKey =
  'HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';

export function userPath(...names: string[]): string {
  return path.join(process.env.WINEPREFIX!, 'drive_c/users', os.userInfo().username, ...names);
}

export const configFile = userPath('AppData/Roaming', identifier, 'config.json');
const logFile = userPath('AppData/Local', identifier, 'logs/connector.log');

export const registry = {
  /** The data as text, or nothing. Without a name it is the key's default value. */
  async read(key: string, name?: string): Promise<string | undefined> {
    const { output } = await run('wine', ['reg', 'query', key, ...(name ? ['/v', name] : ['/ve'])]);
    return /REG_\w+ +(.*)/.exec(output)?.[1];
  },
  write: (key: string, name: string, data: string, type = 'REG_SZ') =>
    run('wine', ['reg', 'add', key, '/v', name, '/t', type, '/d', data, '/f']),
  remove: (key: string) => run('wine', ['reg', 'delete', key, '/f']),
};

export const webViewRuntime = {
  install: () => registry.write(runtimeKey, 'EBWebView', targetPath(`${buildDir}/webview2-peer`)),
  uninstall: () => registry.remove(runtimeKey),
};

/** All tests share one Wine user, whose files each starts afresh. */
export function resetUser(config: object = {}): void {
  for (const folder of ['Roaming', 'Local']) {
    fs.rmSync(userPath('AppData', folder, identifier), { recursive: true, force: true });
  }
  const base = { connector_id: randomUUID(), ollama_url: `http://${nowhere}`, gateway_port: 0 };
  fs.mkdirSync(path.dirname(configFile), { recursive: true });
  fs.writeFileSync(configFile, JSON.stringify({ ...base, ...config }));
}

/** For an instance that the program itself has started. */
export async function closeRunningInstance(): Promise<void> {
  await waitFor(async () => {
    const { output } = await run('wine', ['wmic', 'process', 'get', 'name,processid']);
    const pid = /brisal-ai-connector\.exe +(\d+)/.exec(output.replaceAll('\0', ''))?.[1];
    if (pid) await run('wine', ['taskkill', '/pid', pid]);
    return !pid;
  });
}

interface Bridge {
  invoke<T = unknown>(command: string, args?: object): Promise<T>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
}

interface Outcome {
  refused?: boolean;
  answered?: boolean;
  status?: number;
  headers: string;
  body: string;
}

export class WindowsApplication {
  readonly program: Program;
  /** The latest value of each kind of call that the program has made to the runtime. */
  readonly host = new Map<string, unknown>();
  /** What the page finds as `brisalShell`. */
  bridge!: Bridge;
  private receive = (_: { data: unknown }) => {};
  private readonly awaitedOutcomes: ((outcome: Outcome) => void)[] = [];

  constructor(args: string[] = [], file = builtProgram, env: NodeJS.ProcessEnv = {}) {
    this.program = new Program('wine', [file, ...args], { ...process.env, ...env });
    createInterface(this.program.child.stdout).on('line', (line) => this.take(JSON.parse(line)));
    onTestFailed(() => console.error(this.log, this.host.get('broken'), this.program.errors));
  }

  get log(): string {
    return fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '';
  }

  /** Does what the page does until the connector runs. */
  async boot(): Promise<this> {
    await this.program.until(() => this.host.has('navigate'));
    await this.loadDocument();
    await this.bridge.invoke('begin_startup');
    const state = async () => (await this.bridge.invoke<{ state: string }>('startup_status')).state;
    await this.program.until(async () => (await state()) !== 'loading');
    return this;
  }

  /** Raises an event of the runtime, and tells what the program made of it. */
  raise(event: string, details: object = {}): Promise<Outcome> {
    this.program.child.stdin.write(JSON.stringify({ event, ...details }) + '\n');
    return new Promise((resolve) => this.awaitedOutcomes.push(resolve));
  }

  /** Collects the payloads of one of the page's events. */
  async listen(event: string): Promise<unknown[]> {
    const payloads: unknown[] = [];
    await this.bridge.listen(event, (payload) => payloads.push(payload));
    return payloads;
  }

  clickCloseButton(): void {
    this.post(`${identifier}.main`, WM_CLOSE, 0);
  }

  signOut(): void {
    this.post(identifier, WM_ENDSESSION, 1);
  }

  clickInTray(item: 'settings' | 'quit'): void {
    this.post(`${identifier}.tray`, WM_COMMAND, { settings: 6, quit: 7 }[item]);
  }

  private post(window: string, message: number, word: number): void {
    void this.raise('post', { window, message, word });
  }

  private async loadDocument(): Promise<void> {
    const uri = this.host.get('navigate');
    await this.raise('navigation', { uri });
    const webview = {
      postMessage: (text: string) => void this.raise('message', { uri, text }),
      addEventListener: (_: string, receive: typeof this.receive) => (this.receive = receive),
    };
    const window = vm.createContext({ chrome: { webview }, location: { href: uri } });
    vm.runInContext(`window = top = globalThis; ${this.host.get('script')}`, window);
    this.bridge = window.brisalShell;
  }

  private take({ call, value }: { call: string; value: unknown }): void {
    if (call === 'outcome') this.awaitedOutcomes.shift()?.(value as Outcome);
    else if (call === 'message') this.receive({ data: JSON.parse(value as string) });
    else this.host.set(call, value);
  }
}
