import { setTimeout as sleep } from 'node:timers/promises';
import { expect, test } from 'vitest';
import type { GatewayClient } from '../../peers/gateway-client.ts';
import { answerLine, finalLine, heldAnswer, writeChunk } from '../../peers/ollama.ts';
import { expectMemoryGrowthBelow, startPairedConnector, waitFor } from '../harness/index.ts';

const config = { limits: { requests_per_minute: 600, queue_depth: 1, queue_wait_secs: 90 } };

async function untilLoad(gateway: GatewayClient, text: { active: number; queued: number }) {
  const load = async () => (await gateway.send('/brisal/v1/status')).json;
  // Asking any faster would use up the rate window.
  await expect.poll(load, { interval: 200 }).toMatchObject({ load: { text } });
}

test('a caller who leaves the queue frees its place there', async () => {
  const { gateway, ollama } = await startPairedConnector({ config });
  const held = heldAnswer('Servus');
  ollama.script('/api/chat', held);
  const running = await gateway.streamChat();

  const leaving = new AbortController();
  const left = gateway.chat({ model: 'llava:7b' }, { signal: leaving.signal }).catch(() => {});
  await untilLoad(gateway, { active: 1, queued: 1 });
  expect((await gateway.chat()).errorCode).toBe('capacity_busy');
  leaving.abort();
  await left;
  await untilLoad(gateway, { active: 1, queued: 0 });

  const next = gateway.chat();
  await untilLoad(gateway, { active: 1, queued: 1 });
  held.release();
  expect(await running.text()).toBe('Servus');
  expect((await next).status).toBe(200);
  expect(ollama.chats.map((chat) => chat.model)).toEqual(['llama3', 'llama3']);
});

test('a caller who leaves while waiting or streaming closes the request to Ollama', async () => {
  const { gateway, ollama, home } = await startPairedConnector({ config });
  ollama.script('/api/chat', heldAnswer(), heldAnswer(), heldAnswer('Servus'));
  const leaveChat = async (index: number, leave: () => void) => {
    const request = await waitFor(() => ollama.requestsTo('/api/chat')[index]);
    leave();
    await waitFor(() => request.abandoned);
    await untilLoad(gateway, { active: 0, queued: 0 });
  };

  const whole = new AbortController();
  gateway.chat({}, { signal: whole.signal }).catch(() => {});
  await leaveChat(0, () => whole.abort());

  const waiting = await gateway.streamChat();
  await leaveChat(1, () => waiting.leave());

  const streaming = await gateway.streamChat();
  await streaming.lines.next();
  await leaveChat(2, () => streaming.leave());

  await waitFor(() => home.logLines('outcome="client_closed"').length === 2);
  expect((await gateway.chat()).status).toBe(200);
});

test('a slow reader holds Ollama back instead of filling memory, and loses nothing', async () => {
  const { gateway, ollama, connector } = await startPairedConnector();
  await (await gateway.streamChat()).rest();
  const before = connector.memoryMiB();

  const tooManyLines = 8000;
  let written = 0;
  let enough = false;
  ollama.script('/api/chat', async (response) => {
    while (!enough && written < tooManyLines) {
      await writeChunk(response, answerLine(String(written++).padEnd(16_000, '.')));
    }
    response.end(finalLine());
  });
  const stream = await gateway.streamChat();
  await waitFor(async () => {
    const earlier = written;
    await sleep(500);
    return written > 0 && written === earlier;
  }, 'Ollama to come to a halt');

  expect(written).toBeLessThan(tooManyLines);
  expectMemoryGrowthBelow(connector, before, 8);
  enough = true;
  const numbers = (await stream.rest()).map((line) => parseInt(line.message?.content ?? ''));
  expect(numbers).toEqual([...Array(written).keys(), NaN]);
});

test('a stream that is running at the stop may finish', async () => {
  const env = { BRISAL_DRIVER_TIMINGS: 'gateway_grace=60000' };
  const { gateway, ollama, connector } = await startPairedConnector({ env });
  const held = heldAnswer('Servus');
  ollama.script('/api/chat', held);
  const stream = await gateway.streamChat();

  const stopped = connector.stop();
  await expect.poll(() => gateway.send('/').catch(() => 'closed')).toBe('closed');
  held.release();
  expect(await stream.text()).toBe('Servus');
  expect(await stopped).toBe(0);
});
