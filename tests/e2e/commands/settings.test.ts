// What the user's settings do to the gateway, the site and the files.
import { expect, test } from 'vitest';
import { newTunnelToken } from '../../peers/tunnel.ts';
import {
  startConnector,
  startPairedConnector,
  startPairedTestbed,
  waitFor,
  type Status,
} from '../harness/index.ts';

test('a pause holds from its answer on, and across a restart', async () => {
  const { connector, site, gateway } = await startPairedConnector();
  await connector.command('set_paused', { paused: true });
  expect((await gateway.chat()).errorCode).toBe('connector_paused');

  await connector.restart();
  expect((await connector.gateway(site).chat()).errorCode).toBe('connector_paused');
  await connector.command('set_paused', { paused: false });
  expect((await connector.gateway(site).chat()).status).toBe(200);
});

test('a model is switched under any form of its name', async () => {
  const { connector, gateway, home } = await startPairedConnector({
    config: { disabled_models: ['llama3'] },
  });
  const switchModel = (model: string, enabled: boolean) =>
    connector.command('set_model_enabled', { model, enabled });
  expect((await gateway.chat()).errorCode).toBe('model_not_available');

  await switchModel('llama3:latest', true);
  expect((await gateway.chat()).status).toBe(200);

  await switchModel(' llama3 ', false);
  await switchModel('nas:5000/phi', false);
  expect((await gateway.chat()).errorCode).toBe('model_not_available');
  expect(home.config.disabled_models).toEqual(['llama3:latest', 'nas:5000/phi:latest']);
});

test('a model whose name only resembles a token is switched, and logged under its name', async () => {
  const { connector, gateway, home, ollama } = await startPairedConnector();
  // "eyJ" stands inside a word here, as a token never does.
  const model = 'hf.co/surveyJobs/llama3:latest';
  ollama.models.push({ name: model, capabilities: ['completion'] });
  const switchModel = (enabled: boolean) =>
    connector.command('set_model_enabled', { model, enabled });

  await switchModel(false);
  expect(home.config.disabled_models).toEqual([model]);
  expect((await gateway.chat({ model })).errorCode).toBe('model_not_available');
  await switchModel(true);
  expect((await gateway.chat({ model })).status).toBe(200);
  await waitFor(() => home.logLines('gateway: request route="chat" status=200').length);
  expect(home.logLines('ok=true', `model="${model}"`)).toHaveLength(1);
});

test('a setting that cannot be saved changes nothing', async () => {
  const { connector, gateway, home } = await startPairedConnector();
  expect(await connector.refusal('set_device_name', { name: 'Bearer abcdefgh' })).toEqual({
    code: 'config',
    message: expect.stringContaining('Geheimnis'),
  });

  home.obstruct('config.json');
  expect((await connector.refusal('set_paused', { paused: true })).code).toBe('config');
  const switchOff = { model: 'llama3', enabled: false };
  expect((await connector.refusal('set_model_enabled', switchOff)).code).toBe('config');

  expect((await gateway.chat()).status).toBe(200);
  const status = await connector.command<Status>('get_status');
  expect(status.paused).toBe(false);
  expect(status.device_name).not.toContain('Bearer');
  // The log names each failure by a code; the sentence is for the window.
  expect(home.logLines('configuration not saved').map((line) => line.split(': ')[1])).toEqual([
    'configuration not saved reason="config_contains_secret" cause=""',
    ...Array(2).fill('configuration not saved reason="config_not_regular_file" cause=""'),
  ]);
});

test('the site and the window hear of a change without asking', async () => {
  const { connector, site } = await startPairedTestbed({ mode: 'none' });
  await connector.command('set_device_name', { name: ' Büro\u0007 ' });
  await connector.command('set_model_enabled', { model: 'llama3', enabled: false });
  await connector.command('set_paused', { paused: true });

  await connector.event<Status>('status', (status) => status.paused === true);
  const report = await waitFor(() =>
    site.reports.find(({ state, device_name, models }) => {
      return state === 'degraded' && device_name === 'Büro' && models.length === 1;
    }),
  );
  expect(report.models).toMatchObject([{ name: 'llava:7b' }]);
});

test('the own tunnel is chosen and dropped, its token only ever in the secret store', async () => {
  const connector = await startConnector();
  const { home } = connector;
  const connection = async () => (await connector.command<Status>('get_status')).connection;
  const tunnel_id = '7c9e6679-7425-40de-944b-e07fc1f90ae7';
  const token = newTunnelToken(tunnel_id.toUpperCase());

  for (const [hostname, given, code] of [
    ['localhost', 'bad', 'custom_hostname_invalid'],
    ['pc.connect.brisal.invalid', token, 'custom_hostname_reserved'],
    ['ai.example.com', token.slice(1), 'custom_token_invalid'],
  ]) {
    const refusal = await connector.refusal('use_custom_tunnel', { hostname, token: given });
    expect(refusal.code).toBe(code);
  }
  expect(home.secrets).not.toHaveProperty('tunnel:custom_token');

  const pasted = { hostname: 'https://AI.example.com/', token: ` ${token}\r\n` };
  await connector.command('use_custom_tunnel', pasted);
  const origin = connector.url;
  expect(await connection()).toEqual({
    mode: 'custom',
    hostname: 'ai.example.com',
    tunnel_id,
    origin,
  });
  expect(home.secrets['tunnel:custom_token']).toBe(token);
  expect(home.read('config.json') + home.log).not.toContain(token);

  await connector.command('use_brisalconnect_cloud');
  expect(await connection()).toEqual({ mode: 'cloud', hostname: null, tunnel_id: null, origin });
  expect(home.secrets).not.toHaveProperty('tunnel:custom_token');
  expect(home.logLines('connection mode changed')).toHaveLength(2);
});

test('a connection mode that cannot be saved leaves the settings and the secrets as they were', async () => {
  const connector = await startConnector();
  const { home } = connector;
  const state = async () => ({
    connection: (await connector.command<Status>('get_status')).connection,
    secrets: home.secrets,
  });
  const other = { hostname: 'other.example.com', token: newTunnelToken() };
  const changes: [string, object?][] = [['use_custom_tunnel', other], ['use_brisalconnect_cloud']];

  // Once from cloud mode without a token, once from an own tunnel with one.
  for (const chosen of [undefined, { hostname: 'ai.example.com', token: newTunnelToken() }]) {
    if (chosen) await connector.command('use_custom_tunnel', chosen);
    const before = await state();
    for (const [command, args] of changes) {
      const clear = home.obstruct('config.json');
      expect((await connector.refusal(command, args)).code).toBe('secret_store');
      clear();
      expect(await state(), command).toEqual(before);
    }
  }
});

test('the connection mode is fixed while a site is paired', async () => {
  const { connector } = await startPairedConnector();
  const unchecked = { hostname: '', token: '' };
  expect((await connector.refusal('use_custom_tunnel', unchecked)).code).toBe('already_paired');
  expect((await connector.refusal('use_brisalconnect_cloud')).code).toBe('already_paired');
});
