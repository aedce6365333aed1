import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { createInterface } from 'node:readline';
import { expect, test } from 'vitest';
import { heldAnswer } from '../../peers/ollama.ts';
import { newSecret } from '../../peers/sealing.ts';
import {
  type Connector,
  expectMemoryGrowthBelow,
  forThisTest,
  programPath,
  skipOnWindows,
  startConnector,
  startPairedConnector,
  waitFor,
} from '../harness/index.ts';

const descriptorsOf = (connector: Connector) => fs.readdirSync(`/proc/${connector.pid}/fd`).length;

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
  const descriptors = () => descriptorsOf(connector);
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

/** The peer `unread-callers`: a crowd whose replies pile up at the gateway, since it reads none. */
class UnreadCallers {
  /** Resolves once all its connections are open. */
  readonly opened: Promise<unknown>;
  private readonly child;
  private readonly exited;

  constructor(port: number, count: number, request: string) {
    const args = [port, count, 2, 2000, request].map(String);
    this.child = spawn(programPath('unread-callers'), args, { stdio: ['pipe', 'pipe', 'inherit'] });
    this.exited = once(this.child, 'exit');
    this.opened = once(createInterface(this.child.stdout), 'line');
  }

  async close(): Promise<void> {
    this.child.stdin.end();
    await this.exited;
  }
}

test('callers who never read their replies are held to the cap, and the site is served', async (context) => {
  skipOnWindows(
    context,
    'under Wine the one Wine server that all tests share holds every socket too, and Windows sets sockets no limit to raise',
  );
  // A hard limit, which the connector cannot raise: only the cap keeps it from running out.
  const { gateway, connector } = await startPairedConnector({
    openFiles: { soft: 1024, hard: 1024 },
  });
  const cap = 512;
  const calm = descriptorsOf(connector);
  const stranger = [
    'GET /brisal/v1/status HTTP/1.1',
    `Host: 127.0.0.1:${connector.port}`,
    `Authorization: Bearer ${newSecret('bac_gt_')}`,
    '\r\n',
  ].join('\r\n');

  // More than the cap, and more than the connector could open at once.
  const crowd = forThisTest(new UnreadCallers(connector.port, 1100, stranger));
  let allOpen = false;
  void crowd.opened.then(() => (allOpen = true));
  let most = 0;
  for (let roundsWithAllOpen = 0; roundsWithAllOpen < 5; roundsWithAllOpen += Number(allOpen)) {
    expect((await gateway.send('/brisal/v1/ping')).status).toBe(200);
    expect((await gateway.chat()).status).toBe(200);
    most = Math.max(most, descriptorsOf(connector));
  }
  // A descriptor of a connection closed to make room goes a moment after the newcomer's arrives.
  expect(most - calm).toBeLessThan(cap + 16);

  await crowd.close();
  await waitFor(() => descriptorsOf(connector) - calm < 20);
});

test('the connector raises its limit of open files as far as it may', async (context) => {
  skipOnWindows(context, 'Windows sets sockets no limit of open files');
  const connector = await startConnector(undefined, { openFiles: { soft: 1024, hard: 2048 } });
  const limits = fs.readFileSync(`/proc/${connector.pid}/limits`, 'utf8');
  expect(limits).toMatch(/^Max open files\s+2048\s+2048\s/m);
});
