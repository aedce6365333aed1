// A login session of a test's own: a home folder, a display with a window manager, a session bus
// and an unlocked keyring.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { forThisTest } from '../../e2e/harness/index.ts';
import { encodePng } from '../../peers/png.ts';
import { Program, run } from './program.ts';

export const identifier = 'de.brisal.ai.connector';

export class LinuxSession {
  readonly home = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'brisal-session-')));
  readonly env: NodeJS.ProcessEnv = {
    HOME: this.home,
    XDG_RUNTIME_DIR: this.home,
    PATH: `${this.home}/bin:/usr/bin:/bin`,
    LANG: 'C.UTF-8',
    LANGUAGE: 'de',
    GSETTINGS_BACKEND: 'memory',
    NO_AT_BRIDGE: '1',
    // There is no graphics card to compose with.
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
  };

  static async start(): Promise<LinuxSession> {
    const session = forThisTest(new LinuxSession());
    fs.mkdirSync(session.path('work'));
    // Without recent files, a file dialog opens in the working folder.
    session.write('.config/gtk-3.0/settings.ini', '[Settings]\ngtk-recent-files-enabled=false\n');
    await Promise.all([session.startDisplay(), session.startBus()]);
    return session;
  }

  path(name: string): string {
    return path.join(this.home, name);
  }

  /** Empty for a file that does not exist. */
  read(name: string): string {
    return fs.existsSync(this.path(name)) ? fs.readFileSync(this.path(name), 'utf8') : '';
  }

  write(name: string, content: string, mode = 0o600): void {
    fs.mkdirSync(path.dirname(this.path(name)), { recursive: true });
    fs.writeFileSync(this.path(name), content, { mode });
  }

  run(file: string, ...args: string[]) {
    return run(file, args, this.env);
  }

  /** The reply as text, or nothing after an error. */
  async callOnBus(name: string, object: string, method: string, ...args: string[]) {
    const call = ['call', '--session', '-d', name, '-o', object, '-m', method, '--', ...args];
    const { status, output } = await this.run('gdbus', ...call);
    return status === 0 ? output : undefined;
  }

  /** The process that owns a name on the bus, or 0. */
  async ownerOf(name: string): Promise<number> {
    const bus = 'org.freedesktop.DBus';
    const reply = await this.callOnBus(bus, '/', `${bus}.GetConnectionUnixProcessID`, name);
    return Number(/uint32 (\d+)/.exec(reply ?? '')?.[1] ?? 0);
  }

  /** The windows that the user can see. */
  async windows() {
    const { output } = await this.run('wmctrl', '-lG');
    const lines = output.matchAll(/^(0x\w+) +\S+ +\S+ +\S+ +(\d+) +(\d+) +\S+ (.*)$/gm);
    return [...lines].map(([, id, width, height, title]) => ({
      id: id!,
      size: `${width}x${height}`,
      title,
    }));
  }

  /** The whole display as a PNG file. Xvfb keeps it in the XWD format, four bytes a pixel. */
  screenshot(): Buffer {
    const dump = fs.readFileSync(this.path('Xvfb_screen0'));
    const [width, height] = [dump.readUInt32BE(16), dump.readUInt32BE(20)];
    const bgra = dump.subarray(-4 * width * height);
    const pixels = Buffer.alloc(3 * width * height);
    for (let at = 0; at < width * height; at++) {
      pixels.writeUIntBE(bgra.readUIntLE(4 * at, 3), 3 * at, 3);
    }
    return encodePng({ width, height, pixels });
  }

  close(): void {
    fs.rmSync(this.home, { recursive: true, force: true, maxRetries: 10 });
  }

  private async startDisplay(): Promise<void> {
    const options = [
      '-displayfd',
      '1',
      '-screen',
      '0',
      '800x860x24',
      '-noreset',
      '-fbdir',
      this.home,
    ];
    this.env.DISPLAY = `:${await new Program('Xvfb', options).firstLine()}`;
    await new Program('openbox', ['--startup', 'echo ready'], this.env).firstLine();
  }

  /** The bus starts no service by itself, so that nothing outlives the test. */
  private async startBus(): Promise<void> {
    const allowed = ['send_destination', 'receive_sender', 'own'].map((to) => `<allow ${to}="*"/>`);
    this.write(
      'bus.conf',
      `<busconfig><type>session</type><listen>unix:path=${this.path('bus')}</listen>
       <policy context="default">${allowed.join('')}</policy></busconfig>`,
    );
    const bus = ['--config-file', this.path('bus.conf'), '--print-address'];
    this.env.DBUS_SESSION_BUS_ADDRESS = await new Program('dbus-daemon', bus).firstLine();

    const options = ['--foreground', '--unlock', '--components=secrets'];
    const keyring = new Program('gnome-keyring-daemon', options, this.env);
    keyring.child.stdin.end('password');
    await keyring.until(() => this.ownerOf('org.freedesktop.secrets'));
  }
}
