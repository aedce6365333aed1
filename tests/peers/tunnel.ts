// Watches and steers the stand-in tunnel client, tunnel_peer.cpp, through its home folder.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { sendRequest } from './http.ts';

export interface Launch {
  id: string;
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

  get launches(): Launch[] {
    const file = path.join(this.folder, 'launches.jsonl');
    const lines = fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n') : [];
    return lines.slice(0, -1).map((line) => JSON.parse(line));
  }

  /** The tokens of the clients that are running now. */
  async running(): Promise<string[]> {
    const tokens = [];
    for (const launch of this.launches) {
      // The port of a client that has ended may be anybody's by now.
      if ((await ask(launch, '/id')) === launch.id) tokens.push(launch.token);
    }
    return tokens;
  }

  /** While "offline", a client has no connection; while "crash", it exits as soon as it starts. */
  set(condition: 'offline' | 'crash', holds = true): void {
    fs.mkdirSync(this.folder, { recursive: true });
    if (holds) fs.writeFileSync(path.join(this.folder, condition), '');
    else fs.rmSync(path.join(this.folder, condition));
  }

  /** Makes the youngest client exit. */
  async crash(): Promise<void> {
    const youngest = this.launches.at(-1);
    if (youngest) await ask(youngest, '/exit');
  }
}

async function ask({ metrics_port }: Launch, route: string): Promise<string | undefined> {
  const reply = sendRequest(`http://127.0.0.1:${metrics_port}${route}`);
  return (await reply.catch(() => undefined))?.text;
}
