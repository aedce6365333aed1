// A real WordPress on loopback, with its own MariaDB and the plug-in of the folder "wordpress".
// `scripts/setup wordpress` installs all three.
import { execFile, execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const entryPoint = path.join(import.meta.dirname, 'wordpress/site.php');
const cacheFolder = path.join(import.meta.dirname, '../../scripts/cache-folder');

/** The plug-in's record of the connector. */
export interface WordPressLink {
  connector_token: string;
  gateway_token: string;
  e2e_key: string;
  rotate: boolean;
}

export class WordPress {
  url = '';
  private readonly dataFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'wordpress-'));
  private readonly socket = path.join(this.dataFolder, 'socket');
  private readonly servers: ChildProcess[] = [];

  async install(title: string): Promise<this> {
    await this.serve(/ready for connections/, '/usr/sbin/mariadbd', [
      ...['--no-defaults', `--datadir=${this.dataFolder}`, `--user=${os.userInfo().username}`],
      ...[`--socket=${this.socket}`, '--skip-networking', '--skip-grant-tables'],
      ...['--skip-innodb', '--default-storage-engine=MyISAM'],
    ]);
    this.url = await this.serve(/http:[^)]+(?=\) started)/, 'php', [
      '-S',
      '127.0.0.1:0',
      entryPoint,
    ]);
    await this.asOwner('install', title);
    return this;
  }

  /** Runs one of the actions that site.php lists, and gives its result. */
  async asOwner<T = unknown>(action: string, argument = ''): Promise<T> {
    const options = { env: { ...this.environment, WORDPRESS_ADDRESS: this.url } };
    // Without the cache, each call would compile all of WordPress anew.
    const cache = ['-d', 'opcache.enable_cli=1', '-d', `opcache.file_cache=${this.dataFolder}`];
    const args = [...cache, entryPoint, action, argument];
    const { stdout } = await promisify(execFile)('php', args, options);
    return JSON.parse(stdout);
  }

  newCode(): Promise<string> {
    return this.asOwner('new-code');
  }

  link(): Promise<WordPressLink | null> {
    return this.asOwner('link');
  }

  /** Sealed, sent and opened by PHP. */
  chat({ stream }: { stream: boolean }): Promise<{ status: number; text?: string }> {
    const messages = [{ role: 'user', content: 'Grüß dich' }];
    return this.asOwner('chat', JSON.stringify({ model: 'llama3', messages, stream }));
  }

  async close(): Promise<void> {
    for (const server of this.servers) {
      if (server.kill('SIGKILL')) await once(server, 'exit');
    }
    fs.rmSync(this.dataFolder, { recursive: true });
  }

  private get environment() {
    const cache = execFileSync(cacheFolder, { encoding: 'utf8' }).trim();
    return {
      ...process.env,
      WORDPRESS_FOLDER: `${cache}/wordpress`,
      WORDPRESS_SOCKET: this.socket,
    };
  }

  /** Starts a server, and gives the words with which it announces itself. */
  private serve(announcement: RegExp, program: string, args: string[]): Promise<string> {
    const server = spawn(program, args, {
      env: this.environment,
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    this.servers.push(server);
    return new Promise((resolve, reject) => {
      let said = '';
      server.stderr.on('data', (chunk) => {
        const announced = announcement.exec((said += chunk));
        if (announced) resolve(announced[0]);
      });
      server.on('error', reject).on('close', () => reject(new Error(`${program} ended: ${said}`)));
    });
  }
}
