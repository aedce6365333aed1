import { expect, test } from 'vitest';
import { ComfyPeer } from '../../peers/comfyui.ts';
import { sendError, sendJson } from '../../peers/http.ts';
import { sha256Hex } from '../../peers/sealing.ts';
import { siteRoutes } from '../../peers/site.ts';
import { ImageSetup, installModel } from '../harness/image-setup.ts';
import { forThisTest, startPairedTestbed, startTestbed, waitFor } from '../harness/index.ts';
import { expectChatWorks, expectNoRunOf } from './expectations.ts';

test('the site hears of each change without waiting for the next heartbeat', async () => {
  const { connector, ollama, site } = await startPairedTestbed({
    timings: { ollama_poll: 50 },
  });
  const expectReport = (members: object) =>
    expect.poll(() => site.reports.at(-1)).toMatchObject(members);
  await expectReport({
    state: 'online',
    models: [{ name: 'llama3:latest' }, { name: 'llava:7b' }],
  });

  ollama.running = ['llama3:latest', 'llava:7b'];
  await connector.command('set_model_enabled', { model: 'llava:7b', enabled: false });
  await expectReport({
    models: [{ name: 'llama3:latest' }],
    ollama: { loaded_models: ['llama3:latest'] },
  });

  await connector.command('set_paused', { paused: true });
  await expectReport({ state: 'degraded' });
  await connector.command('set_paused', { paused: false });
  await expectReport({ state: 'online' });

  ollama.down = true;
  await expectReport({ state: 'degraded', models: [] });

  await connector.close();
  expect(site.reports.map(({ state }) => state)).toContain('going_offline');
});

test('the site is offered images once a model is approved, and again after a restart', async () => {
  const bed = await startPairedTestbed({ mode: 'none' });
  const { connector, home, site } = bed;
  const comfy = await forThisTest(new ComfyPeer(home.path('ComfyUI', 'models'))).listen();
  const setup = new ImageSetup(connector);
  const offered = () => site.reports.at(-1)?.capabilities;
  await setup.checked();
  expect(offered()).toBeUndefined();

  await setup.approve(installModel(comfy, 'z-image'));
  await expect.poll(offered).toEqual(['image_jobs_v1']);
  await expect
    .poll(() => bed.gateway.send('/brisal/v1/status'))
    .toMatchObject({ json: { capabilities: offered() } });

  await connector.close();
  site.reports.length = 0;
  await connector.start();
  await expect.poll(offered).toEqual(['image_jobs_v1']);
});

test('the link outlasts an outage, and a web server that strips the token', async () => {
  const bed = await startPairedTestbed();
  const { connector, site } = bed;

  site.down = true;
  await connector.restart();
  const { site: offline } = await bed.status((status) => status.site?.last_error);
  expect(offline).toMatchObject({
    link: 'offline',
    last_error: 'network',
    next_retry_in_secs: expect.any(Number),
  });

  site.script(
    siteRoutes.heartbeat,
    (response) => sendError(response, 401, 'unauthorized'),
    (response) => response.writeHead(403).end(),
  );
  site.down = false;
  const { site: back } = await bed.status((status) => status.site?.link === 'connected');
  expect(back).toMatchObject({ last_error: null, next_retry_in_secs: null });
  await expectChatWorks(bed, bed.gateway);
});

test('a heartbeat refusal that cuts the connector token by zero-width spaces shows none of it', async () => {
  const bed = await startPairedTestbed();
  const { connector, home, site } = bed;
  const token = site.link!.secrets.connector_token;
  const cut = token.match(/.{1,3}/g)!.join('\u200b');
  site.script(siteRoutes.heartbeat, (response) =>
    sendJson(
      response,
      { error: { code: `denied_${cut}`, message: `Token ${cut} abgelehnt` } },
      403,
    ),
  );
  await connector.command('check_connection');
  const { site: refused } = await bed.status((status) => status.site?.last_error);
  await waitFor(() => home.logLines('heartbeat failed').length);
  expectNoRunOf(token, { status: JSON.stringify(refused), log: home.log });
});

test('the site sets the pace, within bounds', async () => {
  const bed = await startPairedTestbed();
  const { connector, home, site } = bed;
  const gateway_token_sha256 = sha256Hex(site.credentials.gatewayToken);

  site.script(siteRoutes.heartbeat, (response) =>
    sendJson(response, { gateway_token_sha256, heartbeat: { interval: 1, offline_after: 9999 } }),
  );
  await connector.command('check_connection');
  expect(home.config.sites).toMatchObject([
    { heartbeat_interval_secs: 15, offline_after_secs: 3600 },
  ]);

  let refusedAt = 0;
  site.script(siteRoutes.heartbeat, (response) => {
    refusedAt = performance.now();
    sendJson(response, { error: { code: 'rate_limited', retry_after: 1 } }, 429);
  });
  await connector.command('set_device_name', { name: 'Backstube' });
  await waitFor(() => refusedAt);
  await connector.command('set_device_name', { name: 'Laden' });
  await waitFor(() => site.reports.at(-1)?.device_name === 'Laden');
  expect(performance.now() - refusedAt).toBeGreaterThanOrEqual(1000);
});

test("sealed requests are judged by the site's clock", async () => {
  const bed = await startTestbed();
  bed.site.clockSkewSeconds = 3600;
  await bed.pair();
  const { gateway } = bed;
  const chat = { model: 'llama3', messages: [{ role: 'user', content: 'Hallo' }], stream: false };
  const sendAt = async (time: number) =>
    (await gateway.sendSealed('/api/chat', gateway.seal('/api/chat', chat, time))).status;

  const recorded = gateway.seal('/api/chat', chat, Date.now() + 3600_000);
  expect((await gateway.sendSealed('/api/chat', recorded)).status).toBe(200);
  expect(await sendAt(Date.now())).not.toBe(200);

  // Set right, the site's clock is believed from the next heartbeat on.
  bed.site.clockSkewSeconds = 0;
  await bed.connector.command('check_connection');
  expect(await sendAt(Date.now())).toBe(200);
  expect((await gateway.sendSealed('/api/chat', recorded)).errorCode).toBe('e2e_invalid');
});

test("the site's time counts to within a day, in whichever year it lies", async () => {
  const bed = await startPairedTestbed();
  const { connector, gateway, site } = bed;
  const day = 86_400;
  const chat = { model: 'llama3', messages: [{ role: 'user', content: 'Hallo' }], stream: false };
  const sendAt = async (offset: number) => {
    const sealed = gateway.seal('/api/chat', chat, Date.now() + offset * 1000);
    return (await gateway.sendSealed('/api/chat', sealed)).status;
  };
  const hoursFromNow = (hours: number) => new Date(Date.now() + hours * 3600_000).toISOString();

  // Each time that can be read would fail with the offset that the case before it left.
  const cases = [
    { serverTime: '1969-07-20T20:17:40Z', offset: -day },
    { serverTime: '2300-01-01T00:00:00Z', offset: day },
    { serverTime: '0001-01-01T00:00:00Z', offset: -day },
    { serverTime: '9999-12-31T23:59:59.999Z', offset: day },
    { serverTime: '1700-01-01T00:00:00Z', offset: -day },
    { serverTime: hoursFromNow(23), offset: 23 * 3600 },
    { serverTime: hoursFromNow(-2).replace('Z', '+00:00'), offset: -2 * 3600 },
    // A time that cannot be read leaves the offset as it was.
    { serverTime: '+010000-01-01T00:00:00.000Z', offset: -2 * 3600 },
  ];
  for (const { serverTime, offset } of cases) {
    site.serverTime = serverTime;
    await connector.command('check_connection');
    expect({ serverTime, status: await sendAt(offset) }).toEqual({ serverTime, status: 200 });
    expect(await sendAt(-offset), serverTime).not.toBe(200);
  }
});
