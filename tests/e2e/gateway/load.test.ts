import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { expect, test } from 'vitest';
import { heldAnswer } from '../../peers/ollama.ts';
import { newSecret } from '../../peers/sealing.ts';
import {
  expectMemoryGrowthBelow,
  forThisTest,
  startPairedConnector,
  waitFor,
} from '../harness/index.ts';

/** Connections that never finish a request. Every second one keeps sending a little more of it. */
class Loiterers {
  private readonly sockets: net.Socket[] = [];
  private readonly dripping: net.Socket[] = [];
  private readonly timer = setInterval(() => this.dripping.forEach((s) => s.write('x')), 1000);

  async gather(port: number, count: number): Promise<void> {
    while (this.sockets.length < count) {
      // The gateway may close any of them to make room.
      const socket = net.connect(port, '127.0.0.1').on('error', () => {});
      await once(socket, 'connect');
      if (this.sockets.push(socket) % 2 === 0) continue;
      socket.write('POST /api/chat HTTP/1.1\r\nX-Padding: ' + 'x'.repeat(8000));
      this.dripping.push(socket);
    }
  }

  close(): void {
    clearInterval(this.timer);
    this.sockets.forEach((socket) => socket.destroy());
  }
}

test('1,000 loitering connections and a flood of bad tokens do not stop the site', async () => {
  const { gateway, ollama, connector, home } = await startPairedConnector({
    config: { limits: { requests_per_minute: 600, max_concurrency: 2 } },
  });
  const descriptors = () => fs.readdirSync(`/proc/${connector.pid}/fd`).length;
  const held = heldAnswer('Servus');
  ollama.script('/api/chat', held);
  const begunBefore = await gateway.streamChat();
  await waitFor(() => ollama.chats.length);
  const calm = { memory: connector.memoryMiB(), descriptors: descriptors() };

  const loiterers = forThisTest(new Loiterers());
  await loiterers.gather(connector.port, 1000);

  const agent = new http.Agent({ keepAlive: true });
  const headers = { authorization: `Bearer ${newSecret('bac_gt_')}` };
  const verdicts = new Set<string | undefined>();
  for (let wave = 0; wave < 10; wave++) {
    const flood = Array.from({ length: 10 }, async () => {
      for (let count = 0; count < 25; count++) {
        verdicts.add((await gateway.send('/api/tags', { headers, agent })).errorCode);
      }
    });
    expect(await (await gateway.streamChat()).text()).toBe(ollama.answer);
    await Promise.all(flood);
  }
  held.release();
  expect(await begunBefore.text()).toBe('Servus');

  expect([...verdicts].sort()).toEqual(['rate_limited', 'unauthorized']);
  expectMemoryGrowthBelow(connector, calm.memory, 40, 'VmHWM');
  expect(descriptors() - calm.descriptors).toBeLessThan(600);
  expect(home.logLines('route="tags"').length).toBeLessThanOrEqual(1000);

  loiterers.close();
  agent.destroy();
  await waitFor(() => descriptors() - calm.descriptors < 20);
});
