// The harness of the end-to-end tests. This file and the set-up file sanitizer-reports.ts alone need
// Vitest; the demo and the benchmark import the others directly.
import { expect, onTestFailed, onTestFinished, type TestContext } from 'vitest';
import { OllamaPeer } from '../../peers/ollama.ts';
import { Connector, type DriverOptions, type MemoryFigure } from './connector.ts';
import { Home } from './home.ts';
import { failOnSanitizerReports, sanitized } from './sanitizers.ts';
import { onWindows } from './target.ts';
import { Testbed, type TestbedOptions } from './testbed.ts';

export * from './connector.ts';
export * from './home.ts';
export * from './target.ts';
export * from './testbed.ts';
export * from './wait.ts';

/** Closes the thing when the running test ends, the youngest first. */
export function forThisTest<T extends { close(): unknown }>(thing: T): T {
  onTestFinished(async () => void (await thing.close()));
  return thing;
}

/** A temporary home whose `config.json` has these members. A failing test shows its log. */
export function newHome(config: Record<string, unknown> = {}): Home {
  const home = forThisTest(new Home(config));
  let log = '';
  onTestFinished(() => void (log = home.log));
  onTestFailed(() => console.error(log.split('\n').slice(-40).join('\n')));
  // The tunnel client's home, where it writes what its sanitizers find.
  onTestFinished(() => failOnSanitizerReports(home.path('cloudflared')));
  return home;
}

/**
 * That the connector's memory, by this figure, has grown by less than `limit` MiB since `baseline`.
 * In a sanitized build the growth is mostly the sanitizer's own, its shadow and the freed memory
 * that it holds back to catch a late use, so only the optimised build is held to the limit.
 */
export function expectMemoryGrowthBelow(
  connector: Connector,
  baseline: number,
  limit: number,
  figure: MemoryFigure = 'VmRSS',
): void {
  const growth = connector.memoryMiB(figure) - baseline;
  if (!sanitized) expect(growth).toBeLessThan(limit);
}

export function startConnector(home = newHome(), options?: DriverOptions): Promise<Connector> {
  return forThisTest(new Connector(home, options)).start();
}

export function startOllama(): Promise<OllamaPeer> {
  return forThisTest(new OllamaPeer()).listen();
}

export interface PairedOptions extends DriverOptions {
  e2e?: boolean;
  config?: Record<string, unknown>;
  /** Is given the new home before anything else is stored there. */
  prepareHome?: (home: Home) => void;
}

/** A running connector with an Ollama behind it and a paired site in front. */
export async function startPairedConnector({
  e2e,
  config,
  prepareHome,
  ...options
}: PairedOptions = {}) {
  const ollama = await startOllama();
  const home = newHome({ ollama_url: ollama.url, limits: { requests_per_minute: 600 }, ...config });
  prepareHome?.(home);
  const site = home.seedSite({ e2e });
  const connector = await startConnector(home, options);
  return { ollama, home, site, connector, gateway: connector.gateway(site) };
}

/** A running connector amid all the stand-ins, not yet paired. */
export function startTestbed(options: TestbedOptions = {}): Promise<Testbed> {
  return forThisTest(new Testbed(newHome(options.config), options)).start();
}

/** The same, paired with the site through the connector's own commands. */
export async function startPairedTestbed(options?: TestbedOptions): Promise<Testbed> {
  const testbed = await startTestbed(options);
  await testbed.pair();
  return testbed;
}

/** For what Wine cannot do. The report names the test and the reason. */
export function skipOnWindows(context: TestContext, reason: string): void {
  context.skip(onWindows, reason);
}
