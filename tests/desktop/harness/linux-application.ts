// The real Linux program in a session: its page through WebDriver, and its tray over the bus.
import { randomUUID } from 'node:crypto';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { onTestFailed, onTestFinished } from 'vitest';
import { buildDir, nowhere, programPath, waitFor } from '../../e2e/harness/index.ts';
import { identifier, type LinuxSession } from './linux-session.ts';
import { Program } from './program.ts';

export const programFile = programPath('brisal-ai-connector');
export const configFile = `.config/${identifier}/config.json`;
const menuObject = `/org/ayatana/NotificationItem/${identifier.replaceAll('.', '_')}/Menu`;

export function writeConfig(session: LinuxSession, members: object = {}): void {
  const base = { connector_id: randomUUID(), ollama_url: `http://${nowhere}`, gateway_port: 0 };
  session.write(configFile, JSON.stringify({ ...base, ...members }));
}

/** On a loopback address of its own, no other test's connection can take the port meanwhile. */
async function freeAddress(): Promise<{ host: string; port: number }> {
  const octet = () => 1 + Math.floor(Math.random() * 254);
  const host = `127.${octet()}.${octet()}.${octet()}`;
  const server = net.createServer().listen(0, host);
  await once(server, 'listening');
  const { port } = server.address() as net.AddressInfo;
  await once(server.close(), 'close');
  return { host, port };
}

function listens(host: string, port: number): Promise<boolean> {
  const socket = net.connect(port, host);
  return once(socket, 'connect')
    .then(
      () => true,
      () => false,
    )
    .finally(() => socket.destroy());
}

export class LinuxApplication {
  private driverUrl = '';

  private constructor(
    private readonly session: LinuxSession,
    readonly program: Program,
  ) {}

  static async start(session: LinuxSession, ...args: string[]): Promise<LinuxApplication> {
    const { host, port } = await freeAddress();
    const automation = {
      BRISAL_CONNECTOR_WEBDRIVER: '1',
      WEBKIT_INSPECTOR_SERVER: `${host}:${port}`,
    };
    const program = new Program(
      programFile,
      args,
      { ...session.env, ...automation },
      session.path('work'),
    );
    const app = new LinuxApplication(session, program);
    let log = '';
    onTestFinished(() => void (log = app.log));
    onTestFailed(() => console.error(log, program.output, program.errors));
    await program.until(() => listens(host, port));
    await app.attachDriver(`${host}:${port}`);
    return app;
  }

  get log(): string {
    return this.session.read(`.local/share/${identifier}/logs/connector.log`);
  }

  /** Ends the program as a log-out does, and gives all that the page's console has shown. */
  async terminate(): Promise<{ status: number | null; console: string }> {
    const { child } = this.program;
    child.kill('SIGTERM');
    const [status] = await once(child, 'close');
    return { status, console: this.program.errors.match(/CONSOLE.*/g)?.join('\n') ?? '' };
  }

  /** Runs the body of a function in the page, and awaits its result. */
  evaluate<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.drive('/execute/sync', { script, args });
  }

  command<T = unknown>(command: string, args: object = {}): Promise<T> {
    return this.evaluate('return brisalShell.invoke(...arguments)', command, args);
  }

  /** Waits for an element, and gives the page's text. */
  shows(selector: string): Promise<string> {
    const script = 'return document.querySelector(arguments[0]) && document.body.innerText';
    // A script fails while the document is still being loaded.
    const text = () => this.evaluate<string>(script, selector).catch(() => '');
    return this.program.until(text, selector);
  }

  /** A moment later, so that the click may end the program. */
  async click(selector: string): Promise<void> {
    await this.shows(selector);
    const script = 'setTimeout(() => document.querySelector(arguments[0]).click())';
    await this.evaluate(script, selector).catch(() => {});
  }

  /** For people to look at, in screenshots/ of the build folder. */
  async screenshot(name: string): Promise<void> {
    await this.evaluate(`return (async () => {
      for (let frame = 0; frame < 20; frame++) await new Promise(requestAnimationFrame);
    })()`);
    const folder = path.join(buildDir, 'screenshots');
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, `${name}.png`), this.session.screenshot());
  }

  async trayLabels(): Promise<string[]> {
    return [...(await this.trayItems()).keys()];
  }

  async clickInTray(label: string): Promise<void> {
    const id = await waitFor(async () => (await this.trayItems()).get(label), label);
    await this.callMenu('Event', id, 'clicked', '<0>', '0');
  }

  private async trayItems(): Promise<Map<string, string>> {
    const layout = (await this.callMenu('GetLayout', '0', '1', "['label']")) ?? '';
    const items = layout.matchAll(/<\((\d+), \{'label': <'(.*?)'>/g);
    return new Map([...items].map(([, id, label]) => [label!, id!]));
  }

  private callMenu(method: string, ...args: string[]) {
    return this.session.callOnBus(
      identifier,
      menuObject,
      `com.canonical.dbusmenu.${method}`,
      ...args,
    );
  }

  private async attachDriver(target: string): Promise<void> {
    const { host, port } = await freeAddress();
    const options = [`--host=${host}`, `--port=${port}`, `--target=${target}`];
    const driver = new Program('WebKitWebDriver', options, this.session.env);
    this.driverUrl = `http://${host}:${port}`;
    await driver.until(() => this.drive('/status').catch(() => false));
    // Otherwise the driver waits for the end of a navigation that the program has refused.
    const capabilities = {
      alwaysMatch: { pageLoadStrategy: 'none', timeouts: { script: 120_000 } },
    };
    const { sessionId } = await this.drive<{ sessionId: string }>('/session', { capabilities });
    this.driverUrl += `/session/${sessionId}`;
  }

  private async drive<T = string>(route: string, body?: object): Promise<T> {
    const request = body && { method: 'POST', body: JSON.stringify(body) };
    const response = await fetch(this.driverUrl + route, request);
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${route}: ${JSON.stringify(value)}`);
    return value;
  }
}
