import { Ollama } from 'ollama';
import { expect, test } from 'vitest';
import { sealedContentType } from '../../peers/sealing.ts';
import { startPairedConnector, waitFor } from '../harness/index.ts';

const messages = [{ role: 'user', content: 'Grüß dich' }];

test('a sealed chat is answered sealed, streamed or whole, and stays out of the log', async () => {
  const { gateway, ollama, home, site } = await startPairedConnector();

  const stream = await gateway.streamChat({ keep_alive: -1, brisal_priority: 'interactive' });
  expect(stream.reply.headers).toMatchObject({
    'content-type': 'application/x-ndjson',
    'x-accel-buffering': 'no',
    'brisal-e2e': '1',
  });
  const lines = await stream.rest();
  expect(lines.map((line) => line.message?.content).join('')).toBe(ollama.answer);
  expect(lines.at(-1)).toMatchObject({ done: true, compute_ms: 2000 });
  expect(ollama.chats).toEqual([{ model: 'llama3', messages, keep_alive: 1800 }]);
  expect(ollama.requestsTo('/api/chat')[0]?.headers).not.toHaveProperty('authorization');

  const headers = { 'content-type': `${sealedContentType.toUpperCase()}; charset=utf-8` };
  const whole = await gateway.chat({ brisal_priority: 'interactive' }, { headers });
  expect(whole.sealed).toBe(true);
  expect(whole.headers).not.toHaveProperty('brisal-e2e');
  expect(whole.json).toMatchObject({ message: { content: ollama.answer }, compute_ms: 2000 });

  // One line a request, the whole reply's with what the relay knows of it.
  await waitFor(() => home.logLines('gateway: request route="chat" status=200').length === 2);
  expect(home.logLines('stream=false e2e=true ok=true model="llama3" upstream_ms=')).toHaveLength(
    1,
  );
  expect(home.logLines('stream finished', 'outcome="completed" model="llama3"')).toHaveLength(1);
  for (const secret of ['Grüß', 'Servus', site.gatewayToken])
    expect(home.log).not.toContain(secret);
});

test('a site that has keys must use them, and only such a site may set a priority', async () => {
  const sealing = await startPairedConnector();
  const unsealed = sealing.connector.gateway({ gatewayToken: sealing.site.gatewayToken });
  expect((await unsealed.chat()).errorCode).toBe('e2e_required');

  const { gateway } = await startPairedConnector({ e2e: false });
  expect((await gateway.chat({ brisal_priority: 'interactive' })).errorCode).toBe('e2e_required');
});

test.each([
  ['sealed', true],
  ['plain', false],
])('a %s request may have 4 MiB, and not a byte more', async (_, e2e) => {
  const { gateway, ollama } = await startPairedConnector({ e2e });
  const chat = (content: string) => ({
    model: 'llama3',
    messages: [{ role: 'user', content }],
    stream: false,
  });
  const longest = 'x'.repeat(4 * 2 ** 20 - JSON.stringify(chat('')).length);

  expect((await gateway.chat(chat(longest))).status).toBe(200);
  expect(ollama.requestsTo('/api/chat')[0]?.body === JSON.stringify(chat(longest))).toBe(true);
  expect((await gateway.chat(chat(longest + 'x'))).errorCode).toBe('payload_too_large');
});

test('the npm package ollama lists, shows and chats through the gateway', async () => {
  const { connector, site, ollama } = await startPairedConnector({
    e2e: false,
    config: { disabled_models: ['llava:7b'] },
  });
  const client = new Ollama({
    host: connector.url,
    headers: { Authorization: `Bearer ${site.gatewayToken}` },
  });

  const { models } = await client.list();
  expect(models).toMatchObject([{ name: 'llama3:latest', details: { family: 'llama' } }]);
  expect(models[0]).not.toHaveProperty('remote_host');

  const shown = await client.show({ model: 'llama3' });
  expect(shown.capabilities).toEqual(['completion', 'tools']);
  expect(shown).not.toHaveProperty('modelfile');

  const whole = await client.chat({ model: 'llama3', messages, options: { temperature: 0.7 } });
  expect(whole.message.content).toBe(ollama.answer);

  const words = [];
  for await (const part of await client.chat({ model: 'llama3', messages, stream: true })) {
    words.push(part.message.content);
  }
  expect(words).toEqual(['Servus', ' aus', ' dem', ' Rechner!', '']);

  const unavailable = { status_code: 404, error: 'Modell nicht verfügbar.' };
  await expect(client.show({ model: 'llava:7b' })).rejects.toMatchObject(unavailable);
  await expect(client.chat({ model: 'llava:7b', messages })).rejects.toMatchObject(unavailable);
});
