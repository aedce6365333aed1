// What a start finds in its home: another connector at work there, the files that a killed one was
// writing, and the secrets of a pairing that was never kept.
import fs from 'node:fs';
import { expect, test } from 'vitest';
import {
  Connector,
  forThisTest,
  type Home,
  newHome,
  programPath,
  startPairedConnector,
  targetPath,
} from '../harness/index.ts';

/** What `write_file_atomically` leaves when it is killed, and names that only look alike. */
const unfinished = ['.tmpQ7x2Lb', '.tmp000000'];
const lookalikes = ['.tmpQ7x2L', '.tmpQ7x2Lbb', 'tmpQ7x2Lb0'];
const foldersWritten = ['', 'images', 'cloudflared'];

function plant(home: Home, names: string[]): string[] {
  const planted = foldersWritten.flatMap((folder) => names.map((name) => home.path(folder, name)));
  for (const file of planted) home.write(file.slice(home.dir.length + 1), 'half of secrets.json');
  return planted;
}

/** Everything but the log, which every start writes to. */
function snapshot(home: Home): Record<string, string> {
  const files = fs.readdirSync(home.dir, { recursive: true, encoding: 'utf8' });
  return Object.fromEntries(
    files
      .filter((name) => !name.startsWith('logs') && fs.statSync(home.path(name)).isFile())
      .map((name) => [name, home.read(name)]),
  );
}

function withTunnel(home: Home): Connector {
  return forThisTest(
    new Connector(home, { args: ['--tunnel', targetPath(programPath('tunnel-peer'))] }),
  );
}

test('a second connector on the same home changes nothing, and starts once the first is gone', async () => {
  const { home, connector, gateway } = await startPairedConnector();
  const planted = plant(home, unfinished);
  const before = snapshot(home);

  const second = withTunnel(home);
  await expect(second.start()).rejects.toThrow('startup_already_running');
  expect(await second.exitStatus).toBe(1);
  expect(snapshot(home)).toEqual(before);
  expect(home.logLines('connector not started', 'reason="home_in_use"')).toHaveLength(1);
  expect((await gateway.chat()).status).toBe(200);

  await connector.kill();
  await second.start();
  expect(planted.filter((file) => fs.existsSync(file))).toEqual([]);
  expect((await second.gateway(gateway.credentials).chat()).status).toBe(200);
  await second.close();
  await second.start();
});

test('a start removes what a killed connector left half written, and nothing that looks alike', async () => {
  const home = newHome();
  const connector = await withTunnel(home).start();
  await connector.kill();
  const planted = plant(home, unfinished);
  const kept = plant(home, lookalikes);

  await connector.start();
  expect(planted.filter((file) => fs.existsSync(file))).toEqual([]);
  expect(kept.filter((file) => fs.existsSync(file))).toEqual(kept);
});

const neverKept = {
  'site:never-kept.example:connector_token': 'bac_ct_never_kept',
  'site:never-kept.example:gateway_auth': '{"current":"00"}',
  'site:half.example:8443:gateway_auth': '{"current":"11"}',
};

const siteEntries = (home: Home) =>
  Object.keys(home.secrets).filter((name) => name.startsWith('site:'));

test('a start removes the secrets of every site that the configuration does not hold', async () => {
  const { home, site, gateway, connector } = await startPairedConnector({
    prepareHome: (home) => home.updateSecrets(neverKept),
  });
  const paired = [`site:${site.hostKey}:connector_token`, `site:${site.hostKey}:gateway_auth`];
  expect(siteEntries(home).sort()).toEqual(paired.sort());
  expect(
    home.logLines('secrets of a site that was never kept removed', 'removed=true'),
  ).toHaveLength(2);
  expect((await gateway.chat()).status).toBe(200);

  // One whose clean-up is still to come keeps its secrets for it.
  await connector.stop();
  const revoked = {
    ...home.config.sites![0],
    host_key: 'revoked.example',
    state: 'revoked',
    cleanup: { wordpress_unpair: true, secrets: true },
  };
  home.updateConfig({ sites: [...home.config.sites!, revoked] });
  home.updateSecrets({
    'site:revoked.example:connector_token': site.connectorToken,
    'site:revoked.example:gateway_auth': home.secrets[paired[1]!]!,
  });
  const secrets = home.secrets;
  await connector.start();
  expect(home.secrets).toEqual(secrets);
});

test.for([
  ['unreadable', '{"sites":[', 'startup_config'],
  ['missing', undefined, undefined],
] as const)('a configuration that is %s removes no secret', async ([, content, code]) => {
  const home = newHome();
  home.seedSite();
  home.updateSecrets(neverKept);
  const entries = siteEntries(home);
  if (content) home.write('config.json', content);
  else fs.rmSync(home.path('config.json'));

  const connector = new Connector(home);
  if (code) await expect(connector.start()).rejects.toThrow(code);
  else await forThisTest(connector).start();
  expect(siteEntries(home).sort()).toEqual(entries.sort());
});
