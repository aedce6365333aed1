// What a start finds in its home: another connector at work there, the files that a killed one was
// writing, and the secrets of sites that it must leave to other homes.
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

const starters = {
  with: withTunnel,
  without: (home: Home) => forThisTest(new Connector(home)),
};

test.for(['with', 'without'] as const)(
  'a start %s the tunnel client removes what a killed connector left half written, and nothing that looks alike',
  async (starter) => {
    const home = newHome();
    await (await withTunnel(home).start()).kill();
    const planted = plant(home, unfinished);
    const kept = plant(home, lookalikes);

    await starters[starter](home).start();
    expect(planted.filter((file) => fs.existsSync(file))).toEqual([]);
    expect(kept.filter((file) => fs.existsSync(file))).toEqual(kept);
  },
);

/** Secrets of sites that this home never stored, as another home on the same store leaves them. */
const elsewhere = {
  'site:never-kept.example:connector_token': 'bac_ct_never_kept',
  'site:never-kept.example:gateway_auth': '{"current":"00"}',
  'site:half.example:8443:gateway_auth': '{"current":"11"}',
};

const siteEntries = (home: Home) =>
  Object.fromEntries(Object.entries(home.secrets).filter(([name]) => name.startsWith('site:')));

test('a start leaves the secrets of a site that another home on the same store holds', async () => {
  const { home, gateway, connector } = await startPairedConnector();
  await connector.stop();
  const entries = siteEntries(home);

  // A sound configuration without sites, in a home of its own.
  const other = new Connector(newHome(), {
    args: ['--secrets', targetPath(home.path('secrets.json'))],
  });
  await forThisTest(other).start();
  await other.restart();
  expect(siteEntries(home)).toEqual(entries);

  await other.close();
  await connector.start();
  expect((await gateway.chat()).status).toBe(200);
});

/** A later version's file, whose sites this one does not know where to find. */
function newer(home: Home): void {
  const { sites, ...rest } = home.config;
  home.write('config.json', { ...rest, schema: 2, paired_sites: sites });
}

test.for([
  ['unreadable', (home: Home) => home.write('config.json', '{"sites":['), 'startup_config'],
  ['missing', (home: Home) => fs.rmSync(home.path('config.json')), undefined],
  ['newer', newer, undefined],
] as const)(
  'a configuration that is %s removes no secret, start after start',
  async ([, damage, code]) => {
    const home = newHome();
    home.seedSite();
    home.updateSecrets(elsewhere);
    const entries = siteEntries(home);
    damage(home);

    const connector = forThisTest(new Connector(home));
    for (const turn of ['first', 'second']) {
      if (code) {
        await expect(connector.start(), turn).rejects.toThrow(code);
        expect(await connector.exitStatus).toBe(1);
      } else {
        await connector.restart();
      }
      expect(siteEntries(home), turn).toEqual(entries);
    }
  },
);
