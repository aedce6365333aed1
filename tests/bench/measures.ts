// What `make bench` measures. Each figure is taken in turns with its yardstick, in the same run.
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { promisify } from 'node:util';
import { Connector, processMemoryMiB } from '../e2e/harness/connector.ts';
import { Home } from '../e2e/harness/home.ts';
import { ImageSetup, installModel } from '../e2e/harness/image-setup.ts';
import { programPath, targetPath } from '../e2e/harness/target.ts';
import { waitFor } from '../e2e/harness/wait.ts';
import type { ComfyPeer } from '../peers/comfyui.ts';
import type { GatewayClient } from '../peers/gateway-client.ts';
import { ImageClient } from '../peers/image-client.ts';
import { encodePng } from '../peers/png.ts';
import { sealedContentType } from '../peers/sealing.ts';
import { newTunnelToken } from '../peers/tunnel.ts';
import type { Nginx } from './nginx.ts';
import { streamLines, timeBareSealing, timeRequests, watchStream } from './rig.ts';

export interface Stage {
  connector: Connector;
  gateway: GatewayClient;
  nginx: Nginx;
  comfy: ComfyPeer;
  /** The stand-in Ollama, which the rig serves. */
  ollama: { pid: number };
}

export interface Row {
  measure: string;
  unit: string;
  connector: number;
  /** Shown after the figure, such as what it comes to in bytes. */
  detail?: string;
  /** None where only the connector is counted. */
  yardstick?: [name: string, figure: number];
  /** The most that the connector may take: a multiple of the yardstick, or a figure in the unit. */
  target: { times: number } | { figure: number };
  /** Where the ratio is taken in several runs: it is judged by their median, and their spread shown. */
  ratios?: number[];
}

const MiB = 2 ** 20;

export function median(figures: number[]): number {
  return figures.toSorted((a, b) => a - b)[figures.length >> 1]!;
}

async function timed(work: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

/** The median of each of the figures that a round gives. */
async function medians<T extends number[]>(rounds: number, round: () => Promise<[...T]>) {
  const results: number[][] = [];
  while (results.length < rounds) results.push(await round());
  return results[0]!.map((_, column) => median(results.map((each) => each[column]!))) as T;
}

/** One chat twice: sealed for the connector, and plain for nginx. */
function chatForBoth({ connector, gateway, nginx }: Stage, content: string, members: object = {}) {
  const chat = { model: 'llama3', messages: [{ role: 'user', content }], ...members };
  const sealed = gateway.seal('/api/chat', chat);
  const post = (port: number, type: string, body: string) => {
    const head = [
      'POST /api/chat HTTP/1.1',
      `Host: 127.0.0.1:${port}`,
      `Authorization: Bearer ${gateway.credentials.gatewayToken}`,
      `Content-Type: ${type}`,
      `Content-Length: ${body.length}`,
    ];
    return { port, text: [...head, '', body].join('\r\n') };
  };
  const requests = [
    post(connector.port, sealedContentType, sealed.body),
    post(nginx.port, 'application/json', JSON.stringify(chat)),
  ];
  return { sealed, requests };
}

async function start({ connector, gateway, nginx }: Stage): Promise<Row> {
  const [ours, theirs] = await medians(9, async () => {
    await Promise.all([connector.close(), nginx.stop()]);
    const serveFirst = async () => {
      const started = await connector.start({ duringImageCheck: true });
      const client = started.gateway(gateway.credentials);
      assert.equal((await client.send('/api/version')).status, 200);
    };
    return [await timed(serveFirst), await timed(() => nginx.start())];
  });
  return {
    measure: 'start to first served request',
    unit: 'ms',
    connector: ours,
    yardstick: ['nginx', theirs],
    target: { figure: 100 },
  };
}

/**
 * The round trips of one run, in microseconds: ours and nginx's in turn, after a warm-up, with the
 * rig on the processors of `processors`.
 */
function singleReplyRun(stage: Stage, content: string, processors: string): [number, number] {
  const [warmUp, counted] = [30, 81];
  const chats = Array.from({ length: warmUp + counted }, () =>
    chatForBoth(stage, content, { stream: false }),
  );
  const rounds = timeRequests(
    chats.map(({ requests }) => requests),
    processors,
  );
  rounds.forEach(([ours, theirs], index) => {
    const body = ours!.text.slice(ours!.text.indexOf('{'));
    assert.match(chats[index]!.sealed.openReply(200, body), /Servus/);
    assert.match(theirs!.text, /Servus/);
  });
  const microseconds = (server: number) =>
    1000 * median(rounds.slice(warmUp).map((round) => round[server]!.time));
  return [microseconds(0), microseconds(1)];
}

/** Puts each process, with all its threads and those that it starts, on those processors. */
function placeOn(processors: string, pids: number[]): void {
  for (const pid of pids) {
    execFileSync('taskset', ['--all-tasks', '--cpu-list', '--pid', processors, String(pid)], {
      stdio: 'ignore',
    });
  }
}

/**
 * Judged by the median of several runs, each with both servers started anew. Spread over the cores,
 * a round trip was mostly the wake-ups between the rig, a server and the stand-in Ollama, and their
 * cost depended on where the scheduler had placed each: nginx's figure could double from one run to
 * the next, and the ratio moved with it. On one core, all four take turns, a round trip is the
 * servers' own work, and a load that takes the core slows both alike.
 */
async function timeSingleReplies(stage: Stage, content: string) {
  const allowed = /^Cpus_allowed_list:\s*(\S+)$/m.exec(
    fs.readFileSync('/proc/self/status', 'utf8'),
  )![1]!;
  const core = allowed.match(/\d+/g)!.at(-1)!;
  const servers = () => [stage.connector.pid, stage.nginx.pid, stage.ollama.pid];
  const runs: [number, number][] = [];
  try {
    while (runs.length < 9) {
      // A new connector also counts its requests a minute anew.
      await Promise.all([
        stage.connector.restart(),
        stage.nginx.stop().then(() => stage.nginx.start()),
      ]);
      placeOn(core, servers());
      runs.push(singleReplyRun(stage, content, core));
    }
  } finally {
    placeOn(allowed, servers());
  }
  return {
    unit: 'µs',
    connector: median(runs.map(([ours]) => ours)),
    yardstick: ['nginx, unsealed', median(runs.map(([, theirs]) => theirs))] as [string, number],
    ratios: runs.map(([ours, theirs]) => ours / theirs),
  };
}

/**
 * The allocations of one reply, by the driver's build that counts them: the difference of the
 * totals before and after a series of replies on one connection.
 */
async function countAllocations(stage: Stage, content: string): Promise<Row> {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'bench-allocations-'));
  const socket = path.join(folder, 'totals');
  const totals = async () => {
    const caller = net.connect(socket).setEncoding('utf8');
    let text = '';
    for await (const piece of caller) text += piece;
    return text.trim().split(' ').map(Number);
  };
  const counting = new Connector(stage.connector.home, {
    program: 'bench-driver',
    env: { BRISAL_COUNT_ALLOCATIONS: socket },
  });
  const [warmUp, counted] = [30, 300];
  await stage.connector.close();
  try {
    await counting.start();
    const countedStage = { ...stage, connector: counting };
    const replies = (count: number) => {
      const chats = Array.from({ length: count }, () =>
        chatForBoth(countedStage, content, { stream: false }),
      );
      for (const [ours] of timeRequests(chats.map(({ requests }) => requests.slice(0, 1)))) {
        assert.match(ours!.text, / HTTP\/1.1 200 /);
      }
    };
    replies(warmUp);
    const [allocationsBefore = 0, bytesBefore = 0] = await totals();
    replies(counted);
    const [allocationsAfter = 0, bytesAfter = 0] = await totals();
    return {
      measure: 'allocations of that reply, and their bytes',
      unit: '',
      connector: (allocationsAfter - allocationsBefore) / counted,
      detail: `${((bytesAfter - bytesBefore) / counted / 1000).toFixed(1)} kB`,
      target: { figure: 120 },
    };
  } finally {
    await counting.close();
    await stage.connector.start();
    fs.rmSync(folder, { recursive: true });
  }
}

/** A sealed single reply to a prompt of `words` words: its round trip, and its allocations. */
function singleReplyTo(prompt: string, words: number, times: number) {
  return async (stage: Stage): Promise<Row[]> => {
    const content = 'word '.repeat(words);
    // Counted first, since the timed runs leave the connector whose peak memory is measured.
    const allocations = await countAllocations(stage, content);
    return [
      {
        measure: `sealed single reply, ${prompt}, median round trip on one core`,
        ...(await timeSingleReplies(stage, content)),
        target: { times },
      },
      allocations,
    ];
  };
}

const singleReply = singleReplyTo('1 KB prompt', 205, 3);
/** Most of its work is the prompt's: opening it, reading its JSON and writing it again. */
const longPrompt = singleReplyTo('70,000-character prompt', 14_000, 5);

/** The memory that the connector holds once it has started and checked its images. */
async function memoryAtRest(stage: Stage): Promise<Row> {
  await stage.connector.restart();
  // What the start has freed is handed back to the system only as the allocator sees fit.
  await sleep(1000);
  return {
    measure: 'memory at rest after a start',
    unit: 'MiB',
    connector: stage.connector.memoryMiB('VmRSS'),
    yardstick: ['nginx', processMemoryMiB(stage.nginx.pid, 'VmRSS')],
    target: { figure: 20 },
  };
}

async function stream(stage: Stage): Promise<Row> {
  const [ours, bare] = await medians(9, async () => {
    const { sealed, requests } = chatForBoth(stage, 'Go on.');
    const { time, text } = timeRequests([requests.slice(0, 1)])[0]![0]!;
    const lastLine = text.slice(text.lastIndexOf('{'), text.lastIndexOf('}') + 1);
    assert.match(sealed.openLine(streamLines - 1, lastLine), /"done":true/);
    return [time, timeBareSealing()];
  });
  return {
    measure: 'sealed stream of 50,000 lines, time a line',
    unit: 'µs',
    connector: (1000 * ours) / streamLines,
    yardstick: ['libsodium alone', (1000 * bare) / streamLines],
    target: { times: 2 },
  };
}

function peakMemory({ connector, nginx }: Stage): Row {
  return {
    measure: 'peak memory in those runs',
    unit: 'MiB',
    connector: connector.memoryMiB('VmHWM'),
    yardstick: ['nginx', processMemoryMiB(nginx.pid, 'VmHWM')],
    target: { figure: 30 },
  };
}

function processorMs(pid: number): number {
  const onProcessor = (thread: string) =>
    parseInt(fs.readFileSync(`/proc/${pid}/task/${thread}/schedstat`, 'utf8'));
  return fs.readdirSync(`/proc/${pid}/task`).reduce((sum, id) => sum + onProcessor(id), 0) / 1e6;
}

/** A connector whose own tunnel client is ready, and which goes on asking it whether it is. */
async function startTunneled(beside: Connector): Promise<Connector> {
  const home = new Home({
    ollama_url: beside.home.config.ollama_url,
    tunnel: {
      provider: 'cloudflare-custom',
      tunnel_id: '',
      endpoint_url: 'https://ai.example.com/',
      service_url: '',
    },
  });
  home.seedSite({ site: { provisioning_mode: 'custom' } });
  home.updateSecrets({ 'tunnel:custom_token': newTunnelToken() });
  const connector = new Connector(home, {
    args: ['--dev', '--tunnel', targetPath(programPath('tunnel-peer'))],
  });
  await connector.start();
  await waitFor(async () => {
    const status = await connector.command<{ tunnel: { status: string } }>('get_status');
    return status.tunnel.status === 'connected';
  }, 'a ready tunnel client');
  return connector;
}

async function idle({ connector, nginx }: Stage): Promise<Row[]> {
  const windowMs = 30_000;
  const share = async ({ pid }: { pid: number }) => {
    const before = processorMs(pid);
    await sleep(windowMs);
    return (100 * (processorMs(pid) - before)) / windowMs;
  };
  const tunneled = await startTunneled(connector);
  try {
    const [ours, withTunnel, theirs] = await Promise.all([connector, tunneled, nginx].map(share));
    const row = (measure: string, figure: number): Row => ({
      measure,
      unit: '%',
      connector: figure,
      yardstick: ['nginx', theirs!],
      target: { figure: 0.1 },
    });
    return [
      row('idle, share of one core', ours!),
      row('idle with a ready tunnel client, share of one core', withTunnel!),
    ];
  } finally {
    await tunneled.close();
    tunneled.home.close();
  }
}

function opensslDigest(file: string) {
  return promisify(execFile)('openssl', ['dgst', '-sha256', file]);
}

/** Read once beforehand, or whoever came first would pay for filling the page cache. */
async function installLargeModel(comfy: ComfyPeer) {
  const model = installModel(comfy, 'z-image', {
    name: 'large.safetensors',
    extraBytes: 4096 * MiB,
  });
  await opensslDigest(model.path);
  return model;
}

async function fingerprint({ connector, comfy }: Stage): Promise<Row> {
  const model = await installLargeModel(comfy);
  const [ours, theirs] = await medians(3, async () => [
    await timed(() => new ImageSetup(connector).preview(model)),
    await timed(() => opensslDigest(model.path)),
  ]);
  return {
    measure: 'fingerprint of a 4 GiB weight file',
    unit: 's',
    connector: ours / 1000,
    yardstick: ['openssl dgst', theirs / 1000],
    target: { times: 1.15 },
  };
}

/** A line comes every millisecond. What nginx shows meanwhile is the machine's own unrest. */
async function stallDuring(stage: Stage, what: string, work: () => Promise<unknown>): Promise<Row> {
  const { requests } = chatForBoth(stage, 'paced', { brisal_priority: 'interactive' });
  const watches = await Promise.all(requests.map(watchStream));
  await work();
  const [ours, theirs] = await Promise.all(watches.map((end) => end()));
  return {
    measure: `a stream's longest stall while ${what}`,
    unit: 'ms',
    connector: ours!,
    yardstick: ['nginx', theirs!],
    target: { figure: 20 },
  };
}

async function stallWhileHashing(stage: Stage): Promise<Row> {
  const model = await installLargeModel(stage.comfy);
  return stallDuring(stage, 'a file is hashed', () =>
    new ImageSetup(stage.connector).preview(model),
  );
}

async function stallWhileStoring(stage: Stage): Promise<Row> {
  const { connector, gateway, comfy } = stage;
  // The largest picture there is, of noise, with text that fills it up to the limit.
  const size = { width: 2048, height: 2048 };
  const noise = { ...size, pixels: randomBytes(size.width * size.height * 3) };
  const png = encodePng(noise, { filler: ' '.repeat(20 * MiB - 100 - encodePng(noise).length) });
  comfy.script('/view', (reply) => reply.writeHead(200, { 'content-type': 'image/png' }).end(png));

  const grant = await new ImageSetup(connector).approve(installModel(comfy, 'z-image'));
  const images = new ImageClient(() => gateway, grant);
  const job = await images.start(await images.accept(size));
  return stallDuring(stage, 'a 20 MiB picture is stored', async () => {
    assert.equal((await images.poll(job)).state, 'ready');
  });
}

/** The image store's own work for the site's commands, without the gateway's: see pieces.cpp. */
async function picturePieces(): Promise<Row[]> {
  const [pieces, afterRestart, once] = await medians(9, async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'bench-pieces-'));
    try {
      const times = execFileSync(programPath('bench-pieces'), [folder]).toString().split(' ');
      return times.map((nanoseconds) => parseInt(nanoseconds) / 1e6) as [number, number, number];
    } finally {
      fs.rmSync(folder, { recursive: true });
    }
  });
  const row = (measure: string, connector: number): Row => ({
    measure,
    unit: 'ms',
    connector,
    yardstick: ['read, hashed and in base64 once', once],
    target: { times: 1.5 },
  });
  return [
    row('a 20 MiB picture served piece by piece, in the store', pieces),
    row("the same picture's first delivery after a restart, manifest and pieces", afterRestart),
  ];
}

/** A mebibyte of a letter and a control character in turn, redacted in a process of its own. */
function redactionMemory(): Row[] {
  const row = (work: 'excerpt' | 'save', measure: string): Row => {
    const [before = 0, peak = 0] = execFileSync(programPath('bench-redaction'), [work])
      .toString()
      .split(' ')
      .map(Number);
    return {
      measure,
      unit: 'MiB',
      connector: (peak - before) / 2 ** 20,
      yardstick: ['the text', 1],
      target: { times: 24 },
    };
  };
  return [
    row('excerpt', 'excerpt of 1 MiB dense with control characters, memory beyond the text'),
    row('save', 'the same text as the save of the settings tests it'),
  ];
}

/** In this order: the peak memory is that of the two runs before it. */
export const measures: Record<string, (stage: Stage) => Row | Row[] | Promise<Row | Row[]>> = {
  start,
  singleReply,
  longPrompt,
  stream,
  peakMemory,
  memoryAtRest,
  idle,
  fingerprint,
  stallWhileHashing,
  stallWhileStoring,
  picturePieces,
  redactionMemory,
};
