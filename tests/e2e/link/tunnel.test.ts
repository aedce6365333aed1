import fs from 'node:fs';
import path from 'node:path';
import { expect, test } from 'vitest';
import { ResolverPeer } from '../../peers/resolver.ts';
import { newTunnelToken } from '../../peers/tunnel.ts';
import {
  forThisTest,
  Home,
  newHome,
  programPath,
  skipOnWindows,
  startConnector,
  startPairedTestbed,
  startTestbed,
  targetPath,
  waitFor,
} from '../harness/index.ts';
import { expectChatWorks } from './expectations.ts';

test.for(['kill', 'stop'] as const)('no tunnel client outlives a %s', async (end) => {
  const { connector, tunnel } = await startPairedTestbed();
  expect(tunnel.running()).toHaveLength(1);

  await connector[end]();
  await expect.poll(() => tunnel.running()).toEqual([]);
});

test('the tunnel client gets a bare environment, and its noise does not choke it', async () => {
  const { home, tunnel } = await startPairedTestbed({ env: { TUNNEL_URL: 'ssh://localhost' } });

  expect(tunnel.launches[0]?.variables).toContain('TUNNEL_TOKEN');
  expect(tunnel.launches[0]?.variables).not.toContain('TUNNEL_URL');
  // That line comes after one of invalid UTF-8, and after more than a pipe holds.
  await waitFor(() => home.logLines('cloudflared', 'connection_registered').length);
});

test('the tunnel client gets the limit of open files that the connector was started with', async (context) => {
  skipOnWindows(context, 'Windows sets sockets no limit of open files');
  const { tunnel } = await startPairedTestbed({ openFiles: { soft: 1024, hard: 2048 } });

  expect(tunnel.openFileLimits()).toEqual([1024]);
});

test('a stored token that the environment cannot carry whole is not given cut short', async () => {
  const bed = await startPairedTestbed();
  const { connector, home, tunnel } = bed;
  const [granted] = tunnel.running();

  await connector.close();
  home.updateSecrets({ 'tunnel:token': 'abc\u0000TUNNEL_URL=ssh://localhost' });
  await connector.start();
  await bed.status((status) => status.tunnel.last_error === 'tunnel_spawn_failed');
  expect(tunnel.launches.map((launch) => launch.token)).toEqual([granted]);

  await connector.close();
  home.updateSecrets({ 'tunnel:token': granted! });
  await connector.start();
  await bed.status((status) => status.tunnel.status === 'connected');
  expect(tunnel.running()).toEqual([granted]);
});

test('a tunnel client that keeps exiting is restarted ever later, until it stays', async () => {
  const base = 100;
  const bed = await startPairedTestbed({ timings: { tunnel_backoff_base: base } });
  const { site, tunnel } = bed;

  tunnel.set('crash');
  tunnel.kill();
  await waitFor(() => tunnel.launches.length >= 5);
  await bed.status((status) => status.tunnel.last_error === 'tunnel_exited');
  await waitFor(() => site.reports.at(-1)?.state === 'degraded');

  // Only lower bounds, which a busy machine cannot break. The jitter is a fifth.
  const starts = tunnel.launches.slice(0, 5).map((launch) => launch.started_ms);
  starts.slice(1).forEach((start, exits) => {
    expect(start - starts[exits]!).toBeGreaterThanOrEqual(0.8 * base * 2 ** exits - 1);
  });

  tunnel.set('crash', false);
  await waitFor(() => site.reports.at(-1)?.state === 'online');
  expect(tunnel.running()).toHaveLength(1);
  await expectChatWorks(bed, bed.gateway);
});

test('while the tunnel is down, the check says why and the site is told of no endpoint', async () => {
  const bed = await startPairedTestbed({ timings: { tunnel_backoff_max: 200 } });
  const { connector, home, site, tunnel } = bed;
  const endpointUrl = site.link!.endpointUrl;
  // Each check sends a heartbeat, and any report that the site gets after it was made after it.
  const check = async () => {
    const { wordpress } = await connector.command<{ wordpress: unknown }>('check_connection');
    return { wordpress, endpoint_url: site.reports.at(-1)?.endpoint_url };
  };
  expect(await check()).toEqual({ wordpress: { Ok: null }, endpoint_url: endpointUrl });

  tunnel.set('crash');
  tunnel.kill();
  await bed.status((status) => status.tunnel.last_error === 'tunnel_exited');
  for (let round = 0; round < 3; ++round) {
    const { wordpress, endpoint_url } = await check();
    // The client is started again now and then, and exits at once.
    expect(wordpress).toEqual({ Err: expect.stringMatching(/^tunnel_(exited|not_connected)$/) });
    expect(endpoint_url).toBeUndefined();
  }

  const verified = home.logLines('tunnel: endpoint verified').length;
  tunnel.set('crash', false);
  await waitFor(() => home.logLines('tunnel: endpoint verified').length > verified);
  expect(await check()).toEqual({ wordpress: { Ok: null }, endpoint_url: endpointUrl });
});

test('a tunnel client that listens on another address is not taken for another program', async (context) => {
  skipOnWindows(context, 'Wine names no listener’s owner');
  const bed = await startPairedTestbed();
  const { home, tunnel } = bed;

  tunnel.listenOn('0.0.0.0');
  tunnel.kill();
  const { tunnel: status } = await bed.status(
    (status) => status.tunnel.last_error === 'tunnel_listener_elsewhere',
  );
  expect(status.status).toBe('connecting');
  const port = tunnel.launches.at(-1)!.metrics_port;
  const about = (reason: string) =>
    home.logLines(`reason="${reason}"`).filter((line) => line.endsWith(` port=${port}`));
  await waitFor(() => about('tunnel_listener_elsewhere').length);
  expect(about('tunnel_listener_elsewhere')).toHaveLength(1);
  expect(about('tunnel_listener_not_ours')).toEqual([]);
});

test('a pairing whose tunnel client listens on another address answers as the status does', async (context) => {
  skipOnWindows(context, 'Wine names no listener’s owner');
  // The pairing waits the whole window, in which the connector finds where the client listens.
  const bed = await startTestbed({ timings: { verify_window: 3000 } });
  bed.tunnel.listenOn('0.0.0.0');

  expect(await bed.pair()).toMatchObject({
    confirmed: false,
    last_error: 'tunnel_listener_elsewhere',
  });
  expect((await bed.status()).tunnel.last_error).toBe('tunnel_listener_elsewhere');
});

test('a tunnel client that was tampered with is never run', async () => {
  const original = programPath('tunnel-peer');
  const tunnelProgram = forThisTest(new Home()).path(path.basename(original));
  fs.copyFileSync(original, tunnelProgram);
  const bed = await startTestbed({ tunnelProgram, timings: { verify_window: 0 } });

  // With a byte behind its end the program would still run.
  fs.appendFileSync(tunnelProgram, '\0');
  expect(await bed.pair()).toMatchObject({ confirmed: false });
  const { tunnel } = await bed.status((status) => status.tunnel.last_error);
  expect(tunnel).toMatchObject({ status: 'disconnected', last_error: 'tunnel_binary_unverified' });
  expect(bed.tunnel.launches).toEqual([]);
});

test('the cloud learns of a new gateway port, and the tunnel does not wait for that', async () => {
  const bed = await startPairedTestbed({ timings: { tunnel_backoff_max: 100 } });
  const { connector, home, provisioning } = bed;
  const registration = provisioning.registrations.get(home.config.connector_id)!;

  await connector.close();
  // A port that is taken.
  home.updateConfig({ gateway_port: provisioning.port });
  registration.originPort = provisioning.port;
  provisioning.down = true;
  await connector.start();
  await bed.status((status) => status.tunnel.status === 'connected');
  await waitFor(
    () => home.logLines('origin not updated', 'reason="provisioning_unreachable"').length,
  );

  provisioning.down = false;
  await expect.poll(() => registration.originPort).toBe(connector.port);
  await expectChatWorks(bed, bed.gateway);
});

test('a name that leads nowhere is looked up with the public resolver, not taken as verified', async () => {
  const resolver = await forThisTest(new ResolverPeer('localhost', '127.0.0.1')).listen();
  const endpoint_url = 'https://ai.localhost:9/';
  const home = newHome({
    tunnel: { provider: 'cloudflare-custom', tunnel_id: '', endpoint_url, service_url: '' },
  });
  const site = home.seedSite({ site: { provisioning_mode: 'custom' } });
  home.updateSecrets({ 'tunnel:custom_token': newTunnelToken() });

  const connector = await startConnector(home, {
    args: ['--tunnel', targetPath(programPath('tunnel-peer'))],
    env: {
      BRISAL_DRIVER_RESOLVER: `${resolver.url}/dns-query`,
      BRISAL_DRIVER_TIMINGS: 'tunnel_ready_interval=50,heartbeat_gather=20',
    },
  });
  await waitFor(() => resolver.requests.length);
  // This waits for the round that has asked.
  await connector.command('check_connection');
  expect(await connector.command('get_status')).toMatchObject({
    tunnel: { status: 'connected', last_error: 'endpoint_unverified' },
  });

  expect(resolver.requests[0]?.query.toString()).toBe('name=ai.localhost&type=A');
  expect((await connector.gateway(site).send('/brisal/v1/status')).json).not.toHaveProperty(
    'endpoint_url',
  );
});
