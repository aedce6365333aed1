// Watches and steers the stand-in tunnel client, tunnel_peer.cpp, through its home folder.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

export interface Launch {
  started_ms: number;
  arguments: string[];
  /** The names in its environment. */
  variables: string[];
  token: string;
  metrics_port: number;
}

/** Of the form that the tunnel provider's dashboard shows. */
export function newTunnelToken(tunnelId: string = crypto.randomUUID()): string {
  const a = crypto.randomBytes(16).toString('hex');
  const s = crypto.randomBytes(32).toString('base64');
  return Buffer.from(JSON.stringify({ a, t: tunnelId, s })).toString('base64');
}

export class TunnelPeer {
  constructor(private readonly folder: string) {}

  /**
   * Without those that ended because another program had taken their metrics port first: the
   * connector starts another client then, which no test asked for.
   */
  get launches(): Launch[] {
    const taken = this.lines('taken-ports').map(Number);
    return this.lines('launches.jsonl')
      .map((line): Launch => JSON.parse(line))
      .filter(({ metrics_port }) => !taken.includes(metrics_port));
  }

  /** The tokens of the clients that are running now; empty for one that has only just begun. */
  running(): string[] {
    const { launches } = this;
    return this.processes().map(
      ({ args }) =>
        launches.findLast(({ metrics_port }) => args.includes(`127.0.0.1:${metrics_port}`))
          ?.token ?? '',
    );
  }

  /** While "offline", a client has no connection; while "crash", it exits as soon as it starts. */
  set(condition: 'offline' | 'crash', holds = true): void {
    fs.mkdirSync(this.folder, { recursive: true });
    if (holds) fs.writeFileSync(path.join(this.folder, condition), '');
    else fs.rmSync(path.join(this.folder, condition));
  }

  /** Clients started from now on hold their metrics port there, in place of the address given. */
  listenOn(address: string): void {
    fs.mkdirSync(this.folder, { recursive: true });
    fs.writeFileSync(path.join(this.folder, 'metrics-address'), address);
  }

  /** Makes the running client write so many error lines, and waits until it has. */
  async complain(lines: number): Promise<void> {
    const port = this.launches.at(-1)?.metrics_port;
    await (await fetch(`http://127.0.0.1:${port}/complain/${lines}`)).text();
  }

  /** The soft limits of open files that the running clients have, as Linux tells them. */
  openFileLimits(): number[] {
    return this.processes().map(({ pid }) => {
      const limits = fs.readFileSync(`/proc/${pid}/limits`, 'utf8');
      return Number(/^Max open files\s+(\d+)\s/m.exec(limits)?.[1]);
    });
  }

  /** Ends the running client from outside. */
  kill(): void {
    for (const { pid } of this.processes()) process.kill(pid, 'SIGKILL');
  }

  /** The lines of a file in the folder that have been written whole. */
  private lines(name: string): string[] {
    const file = path.join(this.folder, name);
    return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n').slice(0, -1) : [];
  }

  /** Those whose configuration lies in this folder. Under Wine, its path has backslashes. */
  private processes(): { pid: number; args: string[] }[] {
    const config = path.join(this.folder, 'cloudflared-empty.yml');
    return fs
      .readdirSync('/proc')
      .filter((name) => /^\d+$/.test(name))
      .map((pid) => ({ pid: Number(pid), args: argumentsOf(pid) }))
      .filter(({ args }) => args.some((arg) => arg.replaceAll('\\', '/').endsWith(config)));
  }
}

function argumentsOf(pid: string): string[] {
  try {
    return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0');
  } catch {
    // It has ended meanwhile.
    return [];
  }
}
