// What the window learns of Ollama, its models and the site.
import { expect, test } from 'vitest';
import { sendError } from '../../peers/http.ts';
import { siteRoutes } from '../../peers/site.ts';
import { startPairedTestbed, startTestbed, target, type Status } from '../harness/index.ts';

const modelNames = ({ models }: Status) => models.map((model) => model.name);
const ollamaState = ({ ollama }: Status) => (ollama as { status: string }).status;

test('the status has the members that the page reads, in their order', async () => {
  const bed = await startPairedTestbed({ mode: 'none', config: { device_name: 'PC' } });
  const status = await bed.status(({ models }) => models.length > 0);
  const model = { family: 'llama', parameter_size: '8.0B', quantization: 'Q4_K_M' };
  const expected = {
    connector_id: bed.home.config.connector_id,
    connector_version: '0.1.7',
    device_name: 'PC',
    os: target,
    arch: 'x86_64',
    dev_mode: true,
    paused: false,
    autostart: false,
    ollama: { status: 'running', version: '0.12.3' },
    models: bed.ollama.models.map(({ name, capabilities }) => {
      return { name, ...model, size_bytes: 4e9, context_length: 8192, capabilities, enabled: true };
    }),
    site: {
      site_url: `${bed.site.url}/`,
      host: '127.0.0.1',
      name: bed.site.name,
      link: 'connected',
      last_heartbeat_at: expect.any(Number),
      last_error: null,
      next_retry_in_secs: null,
      e2e: true,
    },
    tunnel: { status: 'disabled', provider: '', endpoint_host: null, last_error: null },
    connection: { mode: 'cloud', hostname: null, tunnel_id: null, origin: bed.connector.url },
    load: expect.objectContaining({ kind: 'idle' }),
    cleanup_pending: false,
    update: null,
  };
  expect(status).toEqual(expected);
  expect(Object.keys(status)).toEqual(Object.keys(expected));
});

test('Ollama is followed as it stops, returns and is replaced by an old one', async () => {
  const bed = await startTestbed({ timings: { ollama_poll: 20, model_refresh: 3_600_000 } });
  const whenOllamaIs = (...states: string[]) => bed.status((s) => states.includes(ollamaState(s)));
  expect(modelNames(await whenOllamaIs('running'))).toEqual(['llama3:latest', 'llava:7b']);

  await bed.ollama.close();
  expect((await whenOllamaIs('stopped', 'not_installed')).models).toEqual([]);

  bed.ollama.version = '0.5.0-rc1';
  bed.ollama.models.shift();
  await bed.ollama.listen();
  expect(modelNames(await whenOllamaIs('running'))).toEqual(['llava:7b']);

  bed.ollama.version = '0.4.9';
  expect((await whenOllamaIs('incompatible')).models).toEqual([]);
});

test('a new model shows up by itself', async () => {
  const bed = await startTestbed({ timings: { model_refresh: 20 } });
  await bed.status(({ models }) => models.length === 2);
  bed.ollama.models.push({ name: 'phi:3b', capabilities: ['completion'] });
  expect(modelNames(await bed.status(({ models }) => models.length === 3))).toContain('phi:3b');
});

test('a refresh that gets no list keeps the models that are shown', async () => {
  const bed = await startTestbed({ timings: { model_refresh: 3_600_000 } });
  await bed.status(({ models }) => models.length === 2);
  bed.ollama.models.pop();
  bed.ollama.script('/api/tags', (response) => response.writeHead(500).end());

  for (const shown of [2, 1]) {
    expect(await bed.connector.command('refresh_models')).toBeNull();
    expect((await bed.status()).models).toHaveLength(shown);
  }
});

test('the connection check counts the enabled models and passes on what the site says', async () => {
  const bed = await startTestbed({
    mode: 'none',
    config: { disabled_models: ['llava:7b'] },
    timings: { heartbeat_gather: 3_600_000 },
  });
  const check = () => bed.connector.command('check_connection');
  expect(JSON.stringify(await check())).toBe(
    '{"ollama":"running","models":1,"wordpress":null,"tunnel":"disconnected"}',
  );

  await bed.pair();
  expect(await check()).toMatchObject({ wordpress: { Ok: null }, tunnel: 'disabled' });
  bed.site.script(siteRoutes.heartbeat, (response) => sendError(response, 503, 'maintenance'));
  expect(await check()).toMatchObject({ wordpress: { Err: 'maintenance' } });
});
