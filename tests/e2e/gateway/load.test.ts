import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';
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
  startTestbed,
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

/** The gateway's cap on connections. */
const cap = 512;

/** A stranger's request with a wrong token, which the gateway answers without reading a body. */
function strangersStatus(port: number): string {
  return [
    'GET /brisal/v1/status HTTP/1.1',
    `Host: 127.0.0.1:${port}`,
    `Authorization: Bearer ${newSecret('bac_gt_')}`,
    '\r\n',
  ].join('\r\n');
}

interface CrowdOptions {
  /** Between two connections. */
  gapMs?: number;
  /** How often each connection sends the request. */
  repeat?: number;
  /** Reads every reply, sends its requests again and again, and comes back when it is closed. */
  busy?: boolean;
}

/**
 * The peer `unread-callers`: a crowd whose replies pile up at the gateway, since it reads none, or
 * a busy one that always has a request in hand.
 */
class UnreadCallers {
  /** Resolves once all its connections are open. */
  readonly opened: Promise<unknown>;
  private readonly child;
  private readonly exited;

  constructor(
    port: number,
    count: number,
    request: string,
    { gapMs = 2, repeat = 2000, busy = false }: CrowdOptions = {},
  ) {
    const args = [port, count, gapMs, repeat, request].map(String).concat(busy ? ['busy'] : []);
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
  const calm = descriptorsOf(connector);

  // More than the cap, and more than the connector could open at once.
  const crowd = forThisTest(
    new UnreadCallers(connector.port, 1100, strangersStatus(connector.port)),
  );
  let allOpen = false;
  void crowd.opened.then(() => (allOpen = true));
  let most = 0;
  for (let roundsWithAllOpen = 0; roundsWithAllOpen < 5; roundsWithAllOpen += Number(allOpen)) {
    // However long the crowd takes to come in, the site keeps below its 600 requests a minute.
    const paced = sleep(250);
    expect((await gateway.send('/brisal/v1/ping')).status).toBe(200);
    expect((await gateway.chat()).status).toBe(200);
    most = Math.max(most, descriptorsOf(connector));
    await paced;
  }
  // A descriptor of a connection closed to make room goes a moment after the newcomer's arrives.
  expect(most - calm).toBeLessThan(cap + 16);

  await crowd.close();
  await waitFor(() => descriptorsOf(connector) - calm < 20);
});

/**
 * The connections to Ollama that the connector kept when it was calm, which it lets go after half a
 * minute unused, perhaps while a busy crowd on a loaded machine is still coming in.
 */
const keptMeanwhile = 4;

/** Why the tests of a crowd do not run under Wine. */
const crowdOnWine =
  'the crowd is a Linux program, and under Wine one server holds the sockets of all tests';

test("a busy crowd of strangers at the cap leaves the site's newcomers their room", async (context) => {
  skipOnWindows(context, crowdOnWine);
  const { gateway, connector } = await startPairedConnector();
  const calm = descriptorsOf(connector);
  // No connection of theirs ever waits on them, and each that is closed comes back.
  const crowd = forThisTest(
    new UnreadCallers(connector.port, cap, strangersStatus(connector.port), {
      repeat: 100,
      busy: true,
    }),
  );
  await crowd.opened;
  await waitFor(() => descriptorsOf(connector) - calm >= cap - keptMeanwhile);
  for (let round = 0; round < 3; round++) {
    expect((await gateway.send('/brisal/v1/ping')).status).toBe(200);
    expect((await gateway.chat()).status).toBe(200);
  }
});

test('a pairing made beside a busy crowd of strangers at the cap is confirmed', async (context) => {
  skipOnWindows(context, crowdOnWine);
  // An endpoint check that cannot get in waits out this window, and leaves the pairing unconfirmed.
  const bed = await startTestbed({ timings: { verify_window: 30_000 } });
  const calm = descriptorsOf(bed.connector);
  const { port } = bed.connector;
  const crowd = new UnreadCallers(port, cap, strangersStatus(port), { repeat: 100, busy: true });
  await forThisTest(crowd).opened;
  await waitFor(() => descriptorsOf(bed.connector) - calm >= cap - keptMeanwhile);
  expect(await bed.pair()).toMatchObject({ confirmed: true, last_error: null });
});

test("a site's stream that stalls while strangers crowd in at the cap comes whole", async (context) => {
  skipOnWindows(context, crowdOnWine);
  const { gateway, ollama, connector } = await startPairedConnector();
  // Far more than the system holds for a reader who takes nothing, so that the gateway's write
  // waits on the site.
  const lines = Array.from({ length: 8000 }, (_, line) => ` ${line}`.padEnd(1000, '.'));
  ollama.answer = lines.join('');
  const stream = await gateway.streamChat();
  // Nothing of the stream is read until three times the cap have come, a thousand a second, each
  // closed only to make room for those after it.
  const crowd = new UnreadCallers(connector.port, 3 * cap, '', { gapMs: 1, repeat: 0 });
  await forThisTest(crowd).opened;
  expect(await stream.text()).toBe(ollama.answer);
});

test('the connector raises its limit of open files as far as it may', async (context) => {
  skipOnWindows(context, 'Windows sets sockets no limit of open files');
  const connector = await startConnector(undefined, { openFiles: { soft: 1024, hard: 2048 } });
  const limits = fs.readFileSync(`/proc/${connector.pid}/limits`, 'utf8');
  expect(limits).toMatch(/^Max open files\s+2048\s+2048\s/m);
});
