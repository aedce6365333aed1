// Stands in for the tunnel client's release, so that packaging needs no network.
import fs from 'node:fs';
import { createHash } from 'node:crypto';
import os from 'node:os';
import path from 'node:path';
import { onTestFinished } from 'vitest';

/** Compressing a program and looking up its libraries take long on a busy machine. */
export const whilePackaging = { timeout: 600_000 };

/** A folder with the files and a lock file that fits them, and the environment that names both. */
export function fakeRelease(client: Buffer | string) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'brisal-release-'));
  onTestFinished(() => fs.rmSync(folder, { recursive: true }));

  const digest = createHash('sha256').update(client).digest('hex');
  const sha256 = { 'x86_64-pc-windows-msvc': digest, 'x86_64-unknown-linux-gnu': digest };
  fs.writeFileSync(`${folder}/lock.json`, JSON.stringify({ version: '1.0', sha256 }));
  fs.writeFileSync(`${folder}/cloudflared-linux-amd64`, client);
  fs.writeFileSync(`${folder}/cloudflared-windows-amd64.exe`, client);

  const settings = {
    CLOUDFLARED_FROM: folder,
    CLOUDFLARED_LOCK: `${folder}/lock.json`,
    BRISAL_CACHE: `${folder}/cache`,
  };
  return { folder, env: { ...process.env, ...settings } };
}
