// The Debian package, and how the tunnel client gets into a package.
import fs from 'node:fs';
import { expect, test } from 'vitest';
import { nowhere } from '../e2e/harness/index.ts';
import { writeConfig } from './harness/linux-application.ts';
import { identifier, LinuxSession } from './harness/linux-session.ts';
import { Program, run } from './harness/program.ts';
import { fakeRelease, whilePackaging } from './harness/tunnel-release.ts';

test('the packaged program trusts only its own tunnel client', whilePackaging, async () => {
  const { env, folder } = fakeRelease('the tunnel client');
  expect(await run('scripts/package', ['linux', folder], env)).toMatchObject({ status: 0 });
  const archive = `${folder}/${fs.readdirSync(folder).find((name) => name.endsWith('.deb'))}`;
  expect((await run('dpkg-deb', ['--field', archive, 'Depends'])).output).toContain(
    'libwebkit2gtk',
  );
  await run('dpkg-deb', ['--extract', archive, `${folder}/root`]);

  const session = await LinuxSession.start();
  writeConfig(session);
  const logFile = `.local/share/${identifier}/logs/connector.log`;
  const logOfAStart = async () => {
    session.write(logFile, '');
    const app = new Program(`${folder}/root/usr/bin/brisal-ai-connector`, [], session.env);
    await app.until(() => session.read(logFile).includes('connector started'));
    await app.close();
    return session.read(logFile);
  };
  expect(await logOfAStart()).not.toContain('tunnel component unavailable');
  fs.appendFileSync(`${folder}/root/usr/lib/brisal-ai-connector/cloudflared`, '!');
  expect(await logOfAStart()).toContain('tunnel_binary_unverified');
});

test('a tunnel client with a wrong digest is refused, and one out of reach is left out', async () => {
  const { env, folder } = fakeRelease('the tunnel client');
  const stage = (from: string) =>
    run('scripts/stage-tunnel', ['linux', `${folder}/stage`], { ...env, CLOUDFLARED_FROM: from });
  const staged = () => fs.readdirSync(`${folder}/stage`);

  expect(await stage(`file://${folder}`)).toMatchObject({ status: 0 });
  expect(staged()).toEqual(['cloudflared', 'cloudflared.lock.json']);

  fs.writeFileSync(`${folder}/cloudflared-linux-amd64`, 'something else');
  expect(await stage(folder)).toMatchObject({
    status: 1,
    output: expect.stringContaining('SHA-256'),
  });
  expect(staged()).toEqual(['cloudflared.lock.json']);

  expect(await stage(`http://${nowhere}`)).toMatchObject({
    status: 0,
    output: expect.stringContaining('WITHOUT the tunnel client'),
  });
  expect(staged()).toEqual(['cloudflared.lock.json']);
});
