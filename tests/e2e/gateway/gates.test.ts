import net from 'node:net';
import { expect, test } from 'vitest';
import { newSecret, sealedContentType } from '../../peers/sealing.ts';
import { startPairedConnector, startPairedTestbed, waitFor } from '../harness/index.ts';

const stranger = { authorization: `Bearer ${newSecret('bac_gt_')}` };

test('the gates refuse in their order', async () => {
  const { gateway, connector, ollama, home } = await startPairedConnector({
    config: { paused: true, limits: { requests_per_minute: 2 } },
  });
  // Each request mends only what the one before it was refused for.
  const browser = { ...stranger, origin: 'null' };
  const steps = [
    ['/api/pull', { ...browser, host: 'localhost' }, 403, 'host_not_allowed'],
    ['/api/pull', { ...browser, host: `LOCALHOST:${connector.port}` }, 403, 'origin_not_allowed'],
    ['/api/pull', stranger, 404, 'endpoint_not_allowed'],
    ['/api/chat', stranger, 401, 'unauthorized'],
    ['/api/chat', {}, 503, 'connector_paused'],
    ['/api/show', {}, 503, 'connector_paused'],
    ['/api/chat', {}, 429, 'rate_limited'],
    ['/api/chat', stranger, 401, 'unauthorized'],
  ] as const;

  for (const [path, headers, status, errorCode] of steps) {
    expect(await gateway.send(path, { headers, body: '{}' })).toMatchObject({
      status,
      errorCode,
      json: { error: expect.any(String) },
      headers: {
        'brisal-connector-protocol': '1',
        'cache-control': 'no-store',
        'x-content-type-options': 'nosniff',
      },
    });
  }
  expect(ollama.chats).toEqual([]);
  await waitFor(() => home.logLines('gateway: request').length === steps.length);
  expect(home.logLines('route="not_allowed" status=403')).toHaveLength(2);
  expect(home.logLines('route="chat" status=429')).toHaveLength(1);
});

test('only the listed routes exist, exactly as they are written', async () => {
  const { gateway } = await startPairedConnector();
  const unknown = [
    ['POST', '/api/tags'],
    ['HEAD', '/api/tags'],
    ['OPTIONS', '/api/chat'],
    ['DELETE', '/api/delete'],
    ['GET', '/api/tags/'],
    ['GET', '/api/%74ags'],
    ['GET', '/API/tags'],
    ['POST', '/image-jobs/v1/command?a'],
  ] as const;
  for (const [method, path] of unknown) {
    const { errorCode } = await gateway.send(path, { method });
    expect(errorCode, `${method} ${path}`).toBe('endpoint_not_allowed');
  }
  expect((await gateway.send('/api/version?a')).json).toEqual({ version: '0.12.3' });
});

test('a paused connector still says who it is and how it is', async () => {
  const { gateway, connector, home } = await startPairedConnector();
  await connector.command('set_paused', { paused: true });

  expect((await gateway.send('/brisal/v1/ping')).json).toEqual({
    ok: true,
    status: 'paused',
    connector_id: home.config.connector_id,
    protocol_version: 1,
    connector_version: '0.1.7',
  });
  const { json } = await gateway.send('/brisal/v1/status');
  expect(json).toMatchObject({ paused: true, load: { kind: 'idle' } });
  expect(json).not.toHaveProperty('device_name');
  expect((await gateway.send('/api/tags')).errorCode).toBe('connector_paused');
});

test('forged envelopes count towards the lock-out, which spares the site', async () => {
  const { gateway } = await startPairedConnector();
  const ping = () => gateway.send('/brisal/v1/ping', { headers: stranger });
  const forge = () => gateway.sendSealed('/api/chat', gateway.seal('/other', {}));
  const stale = () => gateway.sendSealed('/api/chat', gateway.seal('/api/chat', {}, 0));
  const garbled = () =>
    gateway.send('/api/chat', { body: '{}', headers: { 'content-type': sealedContentType } });

  for (const send of [stale, garbled, ...Array<typeof forge>(19).fill(forge)]) {
    expect((await send()).errorCode).toBe('e2e_invalid');
  }
  expect((await ping()).errorCode).toBe('unauthorized');
  const locked = await ping();
  const retry_after = Number(locked.headers['retry-after']);
  expect(retry_after).toBeGreaterThan(60);
  expect(locked.json).toEqual({
    error: { code: 'rate_limited', message: 'Zu viele Anfragen.', retry_after },
  });
  expect((await gateway.chat()).status).toBe(200);
});

test.each([
  ['small', 10],
  ['large enough to be opened on workers', 300_000],
])('of one envelope, %s, sent eight times at once, exactly one is served', async (_, size) => {
  const { gateway, ollama } = await startPairedConnector();
  const messages = [{ role: 'user', content: 'x'.repeat(size) }];
  const envelope = gateway.seal('/api/chat', { model: 'llama3', messages, stream: false });

  const replies = await Promise.all(
    Array.from({ length: 8 }, () => gateway.sendSealed('/api/chat', envelope)),
  );

  const verdicts = replies.map((reply) => reply.errorCode ?? 'served').sort();
  expect(verdicts).toEqual([...Array(7).fill('e2e_invalid'), 'served']);
  expect(ollama.chats).toHaveLength(1);
});

test('a request is for one host: a head that names none or two is refused, and a whole URL names its own', async () => {
  const { gateway, connector } = await startPairedTestbed();
  const tunnelHost = gateway.host ?? '';
  const head = (target: string, hosts: string[], token: string, version = '1.1', close = false) =>
    [`GET ${target} HTTP/${version}`, ...hosts.map((host) => `Host: ${host}`)]
      .concat(`Authorization: Bearer ${token}`, close ? ['Connection: close'] : [], '\r\n')
      .join('\r\n');
  /** The status of each reply on one connection, which the last request asks to close. */
  const converse = async (...requests: string[]) => {
    const socket = net.connect(connector.port, '127.0.0.1');
    socket.write(requests.join(''));
    const replies = (await socket.toArray()).join('');
    return [...replies.matchAll(/HTTP\/1\.1 (\d{3}) /g)].map((reply) => Number(reply[1]));
  };
  const send = async (target: string, hosts: string[], token: string, version?: string) =>
    (await converse(head(target, hosts, token, version, true)))[0];
  const ping = '/brisal/v1/ping';
  const cases: [target: string, hosts: string[], status: number, version?: string][] = [
    [ping, [tunnelHost], 200],
    [`https://${tunnelHost}${ping}`, [tunnelHost], 200],
    [`https://${tunnelHost}${ping}`, ['evil.example'], 200],
    [ping, [], 400],
    [`http://${tunnelHost}:443${ping}`, [], 400],
    [ping, [tunnelHost, 'evil.example'], 400],
    [ping, [tunnelHost, tunnelHost], 400],
    [`https://${tunnelHost}${ping}`, [tunnelHost, tunnelHost], 400],
    [`https://evil.example${ping}`, [tunnelHost], 403],
    [`https://${tunnelHost}@evil.example${ping}`, [tunnelHost], 403],
    [`https://${ping}`, [tunnelHost], 403],
    // HTTP/1.0 knows no Host field, and a whole URL is its only way to name one.
    [`http://${tunnelHost}:443${ping}`, [], 200, '1.0'],
    [ping, [], 403, '1.0'],
  ];
  const token = gateway.credentials.gatewayToken;
  for (const [target, hosts, status, version] of cases) {
    expect(await send(target, hosts, token, version), `${target} ${hosts} ${version}`).toBe(status);
  }
  // Nothing that comes behind a refused head on its connection is served.
  const behind = head(ping, [tunnelHost], token, '1.1', true);
  for (const [target, hosts, status] of cases.filter(([, , , version]) => !version)) {
    const served = status === 400 ? [400] : [status, 200];
    expect(await converse(head(target, hosts, token), behind), `${target} ${hosts}`).toEqual(
      served,
    );
  }
  // The lock-out comes after twenty misses, and none of these counts as one.
  for (const [target, hosts, status, version] of cases.filter(([, , status]) => status !== 200)) {
    for (let count = 0; count < 7; count++) {
      expect(await send(target, hosts, newSecret('bac_gt_'), version), `${target} ${hosts}`).toBe(
        status,
      );
    }
  }
  expect(await send(ping, [tunnelHost], newSecret('bac_gt_'))).toBe(401);
});

test('a request that cannot be read is refused with the same headers as any other', async () => {
  const { connector } = await startPairedConnector();
  const unreadable = [
    ['\x16\x03\x01 not http\r\n\r\n', 400],
    [`GET /brisal/v1/ping HTTP/1.1\r\nLong: ${'x'.repeat(70_000)}\r\n\r\n`, 431],
  ] as const;
  for (const [request, status] of unreadable) {
    const socket = net.connect(connector.port, '127.0.0.1');
    socket.end(request);
    const reply = (await socket.toArray()).join('').toLowerCase();
    expect(reply).toMatch(new RegExp(`^http/1.1 ${status} `));
    for (const field of ['brisal-connector-protocol: 1', 'cache-control: no-store', 'nosniff']) {
      expect(reply).toContain(field);
    }
  }
});
