// How the connector starts and stops, and the line protocol of the driver around it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { expect, test } from 'vitest';
import {
  commandLine,
  Connector,
  forThisTest,
  newHome,
  nowhere,
  onWindows,
  startConnector,
  startOllama,
  startPairedConnector,
  target,
  targetPath,
} from '../harness/index.ts';

function runDriver(args: string[], input = '') {
  const { status, stdout } = spawnSync(...commandLine('connector-driver', args), { input });
  return { status, lines: stdout.toString().split('\n').slice(0, -1) };
}

test('the first start makes an identity, which later starts keep along with the port', async () => {
  const home = newHome();
  home.write('config.json', { ollama_url: `http://${nowhere}` });
  const connector = await startConnector(home);
  const { config, secrets } = home;
  expect(config).toMatchObject({ schema: 1, gateway_port: connector.port, sites: [] });
  expect(Object.keys(secrets)).toEqual(['identity:ed25519', 'identity:x25519']);

  await connector.restart();
  expect(home.config.connector_id).toBe(config.connector_id);
  expect(home.secrets).toEqual(secrets);
  expect(await connector.command('startup_status')).toEqual({ state: 'ready' });
  expect(home.logLines('INFO app: app starting version="0.1.7"')).toHaveLength(2);
});

test('a start at once after a refused one is not ended by the end of that one', async () => {
  const home = newHome();
  home.write('config.json', '{"paused":tru');
  const connector = forThisTest(new Connector(home));
  await expect(connector.start()).rejects.toThrow('startup_config');
  home.write('config.json', {});
  await connector.start();
  expect(await connector.command('startup_status')).toEqual({ state: 'ready' });
});

test('a port that is taken gives way to another, and the site reaches it there', async () => {
  const { port } = await startOllama();
  const { connector, gateway, home } = await startPairedConnector({
    config: { gateway_port: port },
  });
  const first = connector.port;
  expect(first).not.toBe(port);
  expect((await gateway.chat()).status).toBe(200);

  // The saved port is taken while the connector is stopped.
  await connector.close();
  home.updateConfig({ gateway_port: port });
  await connector.start();
  expect([port, first]).not.toContain(connector.port);
  expect((await gateway.chat()).status).toBe(200);
});

test.for([
  ['config.json', '{"paused":tru', 'startup_config', 'config_corrupt'],
  [
    'config.json',
    '{"ollama_url":"http://192.168.1.5:11434"}',
    'startup_config',
    'config_ollama_not_loopback',
  ],
  ['secrets.json', '{"identity:ed25519":"short"}', 'startup_credentials', 'corrupt_identity_key'],
  ['secrets.json', '{"identity:ed25519"', 'startup_credentials', 'secret_store_failed'],
] as const)(
  '%s with %s fails the start and is left untouched',
  async ([file, content, code, reason]) => {
    const connector = new Connector(newHome());
    connector.home.write(file, content);
    await expect(connector.start()).rejects.toThrow(code);
    expect(await connector.exitStatus).toBe(1);
    expect(connector.home.read(file)).toBe(content);
    expect(connector.home.logLines('connector not started', `reason="${reason}"`)).toHaveLength(1);
  },
);

test('a home whose lock cannot be taken fails the start, and the log tells why by a code', async () => {
  const connector = new Connector(newHome());
  fs.mkdirSync(connector.home.path('.connector-lock'));
  await expect(connector.start()).rejects.toThrow('startup_config');
  const why = /reason="home_not_locked" cause="[a-z]+:\d+"$/;
  expect(
    connector.home.logLines('connector not started').filter((line) => why.test(line)),
  ).toHaveLength(1);
});

test('development mode comes from the program, never from the file', async () => {
  const home = newHome({ dev_mode: true });
  const connector = await startConnector(home);
  expect(JSON.stringify(await connector.command('app_info'))).toBe(
    `{"version":"0.1.7","dev_mode":false,"language":"en","os":"${target}"}`,
  );
  expect(home.config.dev_mode).toBe(false);
});

test('a log filter with a faulty entry counts for nothing', async () => {
  const logsStart = async (BRISAL_CONNECTOR_LOG: string) => {
    const { home } = await startConnector(newHome(), { env: { BRISAL_CONNECTOR_LOG } });
    return ['app starting', 'connector started'].map((text) => home.log.includes(text));
  };
  expect(await logsStart('warn,runtime=info')).toEqual([false, true]);
  expect(await logsStart('warn,runtime=loud')).toEqual([true, true]);
});

test('quitting stops the connector in order while the input is still open', async () => {
  const connector = await startConnector();
  expect(await connector.command('quit_app')).toBeNull();
  expect(await connector.exitStatus).toBe(0);
  expect(connector.home.log).toMatch(/gateway stopped.*connector stopped/s);
});

test('under Wine, a program has its heap right after the loader, clear of what Wine sets aside', async (context) => {
  context.skip(!onWindows, 'only Wine sets addresses aside after the kernel has placed the heap');
  const connector = await startConnector();
  const maps = fs.readFileSync(`/proc/${connector.pid}/maps`, 'utf8').split('\n');
  const loader = fs.readlinkSync(`/proc/${connector.pid}/exe`);
  const loaderEnd = maps.findLast((line) => line.endsWith(` ${loader}`))?.split(/[- ]/)[1];
  const heapStart = maps.find((line) => line.endsWith('[heap]'))?.split('-')[0];
  expect(heapStart).toBe(loaderEnd);
});

test('the driver answers what is piped in, whatever it is, and then stops', () => {
  const home = newHome();
  const input = [
    '{"id":1,"command":"set_device_name","args":{"name":"Büro"}}\r',
    '',
    'no JSON',
    '{"id":"two","command":"pending_pairing"}',
  ];
  const { status, lines } = runDriver(['--home', targetPath(home.dir)], input.join('\n'));

  expect(status).toBe(0);
  expect(lines[0]).toBe(`{"ready":true,"port":${home.config.gateway_port}}`);
  expect(lines.filter((line) => line.startsWith('{"id"')).sort()).toEqual([
    '{"id":"two","ok":null}',
    '{"id":1,"ok":null}',
    expect.stringMatching(/^{"id":null,"error":"/),
  ]);
  expect(home.config.device_name).toBe('Büro');
});

test('the driver starts nothing on a command line that it does not understand', () => {
  const home = newHome();
  expect(runDriver(['--home', targetPath(home.dir), '--fast'])).toEqual({ status: 2, lines: [] });
  expect(fs.readdirSync(home.dir)).toEqual(['config.json']);
});
