import { expect, test } from 'vitest';
import { sendJson, type Responder } from '../../peers/http.ts';
import { answerLine, finalLine, heldAnswer } from '../../peers/ollama.ts';
import { startPairedConnector, waitFor } from '../harness/index.ts';

const opening = answerLine('Servus');
const hangsUp: Responder = (response) => response.destroy();
const breaksOff: Responder = (response) => response.write(opening, () => response.socket?.end());

function refuses(status: number): Responder {
  return (response) => sendJson(response, { error: 'see /home/owner' }, status);
}

function says(text: string): Responder {
  return (response) => response.end(text);
}

test('each way for Ollama to fail ends a stream with its one error line', async () => {
  const { gateway, ollama } = await startPairedConnector();
  const beforeAnyLine: [Responder, string, string][] = [
    [hangsUp, 'ollama_unavailable', 'Ollama ist nicht erreichbar.'],
    [refuses(404), 'model_not_available', 'Modell nicht verfügbar.'],
    [refuses(500), 'upstream_error', 'Ollama meldete einen Fehler.'],
  ];
  const afterALine: typeof beforeAnyLine = [
    [breaksOff, 'upstream_error', 'Die Verbindung zu Ollama brach ab.'],
    [says(opening), 'incomplete_response', 'Die Antwort von Ollama war unvollständig.'],
    [says(`${opening}<html>\n`), 'upstream_error', 'Ollama lieferte eine unlesbare Zeile.'],
    [says(opening + 'x'.repeat(2e6)), 'upstream_error', 'Ollama lieferte eine zu lange Zeile.'],
    [says(`${opening}{"error":"out of memory"}\n${opening}`), 'upstream_error', 'out of memory'],
    [
      says(opening + answerLine(' '.repeat(257))),
      'whitespace_loop',
      'Die Antwort enthält eine endlose Folge von JSON-Leerraum.',
    ],
  ];

  // This leaves a kept connection, on which a failed chat must not be sent a second time.
  await gateway.chat();
  for (const failure of [...beforeAnyLine, ...afterALine]) {
    const [responder, code, error] = failure;
    ollama.script('/api/chat', responder);
    const before = afterALine.includes(failure) ? [JSON.parse(opening)] : [];
    expect(await (await gateway.streamChat()).rest()).toMatchObject([...before, { code, error }]);
  }
  expect(await (await gateway.streamChat()).text()).toBe(ollama.answer);
});

test('each way for Ollama to fail gives a single reply its error', async () => {
  const { gateway, ollama } = await startPairedConnector();
  const longest = finalLine().padEnd(4 * 2 ** 20);
  const failures: [Responder, number, string | undefined][] = [
    [hangsUp, 503, 'ollama_unavailable'],
    [refuses(404), 404, 'model_not_available'],
    [refuses(500), 502, 'upstream_error'],
    [breaksOff, 502, 'upstream_error'],
    [says(opening), 502, 'incomplete_response'],
    [says('<html>'), 502, 'incomplete_response'],
    [says(`${longest} `), 502, 'upstream_error'],
    [says(longest), 200, undefined],
  ];
  for (const [responder, status, errorCode] of failures) {
    ollama.script('/api/chat', responder);
    const reply = await gateway.chat();
    expect([reply.status, reply.errorCode]).toEqual([status, errorCode]);
    expect(reply.text).not.toContain('/home/owner');
  }
});

test('an Ollama that falls silent is given up, before its first line or after it', async () => {
  const shortest = { idle_timeout_secs: 10, first_token_timeout_secs: 10 };
  const { gateway, ollama } = await startPairedConnector({
    config: { limits: { ...shortest, max_concurrency: 2 } },
  });
  ollama.script('/api/chat', heldAnswer(), heldAnswer('Servus'));
  const loading = await gateway.streamChat();
  await waitFor(() => ollama.chats.length === 1);
  const stuck = await gateway.streamChat();

  const code = 'upstream_timeout';
  expect(await loading.rest()).toEqual([
    { code, error: 'Zeitüberschreitung: Ollama hat nicht rechtzeitig geantwortet.' },
  ]);
  expect(await stuck.rest()).toEqual([
    JSON.parse(opening),
    { code, error: 'Zeitüberschreitung: Ollama liefert keine weiteren Daten.' },
  ]);
  await waitFor(() => ollama.requestsTo('/api/chat').every((request) => request.abandoned));
});

test('a stopped Ollama is reported, and used again once it is back', async () => {
  const { gateway, ollama } = await startPairedConnector();
  await gateway.chat();

  await ollama.close();
  for (const reply of [
    await gateway.chat(),
    await gateway.send('/api/version'),
    await gateway.send('/api/tags'),
    await gateway.send('/api/show', { body: '{"model":"llama3"}' }),
  ]) {
    expect([reply.status, reply.errorCode]).toEqual([503, 'ollama_unavailable']);
  }
  await expect(gateway.streamChat()).rejects.toThrow('ollama_unavailable');

  await ollama.listen();
  expect((await gateway.chat()).status).toBe(200);
});

test('an Ollama that ends each connection after its reply, unannounced, is asked on a new one', async () => {
  const { gateway, ollama } = await startPairedConnector();
  // Requests that follow each other at once, as in a refresh of the models, could each find a
  // connection that Ollama is about to end: no client can tell that from one that it has used.
  await gateway.chat();
  ollama.closesAfterEveryReply = true;
  const asks = [
    async () => (await gateway.chat()).status,
    async () => ((await (await gateway.streamChat()).text()) === ollama.answer ? 200 : 0),
    async () => (await gateway.send('/api/tags')).status,
  ];
  const [since, chats] = [ollama.requests.length, ollama.chats.length];
  for (const ask of [...asks, ...asks]) {
    expect(await ask()).toBe(200);
    // The connector lets go of its side as soon as Ollama's end arrives.
    await waitFor(() =>
      ollama.requests.slice(since).every((request) => request.connectionClosed()),
    );
  }
  expect(ollama.chats.length - chats).toBe(4);
});

test('a reply from Ollama that could be read two ways is refused, and the next one is read', async () => {
  const { gateway, ollama } = await startPairedConnector();
  const answer = finalLine('Servus');
  const chunk = `${answer.length.toString(16)}\r\n${answer}\r\n0\r\n\r\n`;
  for (const fields of [
    `Content-Length: ${chunk.length}\r\nTransfer-Encoding: chunked`,
    `Transfer-Encoding: chunked\r\nContent-Length: ${chunk.length}`,
  ]) {
    ollama.script('/api/chat', (response) =>
      response.socket?.end(`HTTP/1.1 200 OK\r\n${fields}\r\n\r\n${chunk}`),
    );
    const reply = await gateway.chat();
    expect([reply.status, reply.errorCode]).toEqual([503, 'ollama_unavailable']);
  }
  expect((await gateway.chat()).status).toBe(200);
});
