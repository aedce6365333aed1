// `make bench`: measures the connector beside its yardsticks, and prints the table. Arguments name
// some of the measures in measures.ts, to run only those.
import os from 'node:os';
import { Connector } from '../e2e/harness/connector.ts';
import { Home } from '../e2e/harness/home.ts';
import { ComfyPeer } from '../peers/comfyui.ts';
import { measures, median, type Row, type Stage } from './measures.ts';
import { Nginx } from './nginx.ts';
import { startFastOllama } from './rig.ts';

const opened: { close(): unknown }[] = [];

function untilTheEnd<T extends { close(): unknown }>(thing: T): T {
  opened.unshift(thing);
  return thing;
}

async function setStage(): Promise<Stage> {
  const ollama = untilTheEnd(await startFastOllama());
  const limits = { requests_per_minute: 600 };
  const home = untilTheEnd(new Home({ ollama_url: ollama.url, limits }));
  const site = home.seedSite();
  const comfy = await untilTheEnd(new ComfyPeer(home.path('models'))).listen();
  const nginx = untilTheEnd(await Nginx.before(ollama.url));
  await nginx.start();
  const connector = await untilTheEnd(new Connector(home)).start();
  return { connector, gateway: connector.gateway(site), nginx, comfy, ollama };
}

function cells(row: Row): string[] {
  const { measure, unit, connector, detail, yardstick, target, ratios } = row;
  const shown = (figure: number) => `${Number(figure.toPrecision(3))} ${unit}`.trim();
  const relative = 'times' in target && yardstick !== undefined;
  const times = ratios ? median(ratios) : connector / (yardstick?.[1] ?? 1);
  const spread = ratios
    ? `, ${Math.min(...ratios).toFixed(2)} to ${Math.max(...ratios).toFixed(2)} in ${ratios.length} runs`
    : '';
  const ratio = relative ? ` (${times.toFixed(2)} ×${spread})` : '';
  const reached = 'times' in target ? times <= target.times : connector <= target.figure;
  return [
    measure,
    shown(connector) + (detail ? `, ${detail}` : '') + ratio,
    yardstick ? `${shown(yardstick[1])} (${yardstick[0]})` : '',
    'times' in target ? `${target.times} ×` : shown(target.figure),
    reached ? 'reached' : 'MISSED',
  ];
}

function printTable(rows: Row[]): void {
  const head = ['Measure', 'Connector', 'Yardstick', 'At most', ''];
  const body = rows.map(cells);
  const widths = head.map((_, at) => Math.max(...[head, ...body].map((row) => row[at]!.length)));
  const rule = widths.map((width) => '-'.repeat(width));
  for (const row of [head, rule, ...body]) {
    console.log(`| ${row.map((cell, at) => cell.padEnd(widths[at]!)).join(' | ')} |`);
  }
}

const names = process.argv.length > 2 ? process.argv.slice(2) : Object.keys(measures);
const load = os.loadavg()[0]?.toFixed(1);
try {
  const stage = await setStage();
  const rows: Row[] = [];
  for (const name of names) {
    const measure = measures[name];
    if (!measure) throw new Error(`the measures are: ${Object.keys(measures).join(' ')}`);
    console.error(`==> Measuring ${name}`);
    rows.push(...[await measure(stage)].flat());
  }
  console.log(`\n${os.cpus()[0]?.model}, ${os.availableParallelism()} cores, load ${load}\n`);
  printTable(rows);
} finally {
  for (const thing of opened) await thing.close();
}
