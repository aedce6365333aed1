// The yardstick: nginx as a plain proxy, in one process, with kept connections and no log.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { projectRoot } from '../e2e/harness/target.ts';
import { sendRequest } from '../peers/http.ts';

const cache = execFileSync(path.join(projectRoot, 'scripts/cache-folder')).toString().trim();

function configuration(port: number, upstream: string): string {
  const temporaries = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'];
  return `
    daemon off; master_process off; pid nginx.pid;
    events {}
    http {
      access_log off;
      ${temporaries.map((kind) => `${kind}_temp_path .;`).join(' ')}
      upstream ollama { server ${new URL(upstream).host}; keepalive 4; }
      # A long prompt is held in memory, as the connector holds it, and not in a file.
      client_body_buffer_size 1m;
      server {
        listen 127.0.0.1:${port};
        location / {
          proxy_pass http://ollama;
          proxy_http_version 1.1;
          proxy_set_header Connection "";
          proxy_buffering off;
        }
      }
    }`;
}

async function freePort(): Promise<number> {
  const server = net.createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address() as net.AddressInfo;
  await once(server.close(), 'close');
  return port;
}

export class Nginx {
  private readonly dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brisal-nginx-'));
  private child?: ChildProcess;

  static async before(upstream: string): Promise<Nginx> {
    return new Nginx(await freePort(), upstream);
  }

  private constructor(
    readonly port: number,
    upstream: string,
  ) {
    fs.writeFileSync(path.join(this.dir, 'nginx.conf'), configuration(port, upstream));
  }

  get pid(): number {
    return this.child?.pid ?? 0;
  }

  /** Resolves when it has served its first request. */
  async start(): Promise<void> {
    const args = ['-p', this.dir, '-c', 'nginx.conf', '-e', 'stderr'];
    this.child = spawn(path.join(cache, 'nginx'), args, { stdio: 'inherit' });
    while (!(await sendRequest(`http://127.0.0.1:${this.port}/api/version`).catch(() => false))) {
      if (this.child.exitCode !== null) throw new Error('nginx has failed to start');
    }
  }

  async stop(): Promise<void> {
    if (this.child?.kill()) await once(this.child, 'exit');
  }

  async close(): Promise<void> {
    await this.stop();
    fs.rmSync(this.dir, { recursive: true });
  }
}
