// The connector under test: the program `connector-driver`, spoken to in JSON lines.
import { spawn, type ChildProcessByStdio } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import { createInterface } from 'node:readline';
import type { Readable, Writable } from 'node:stream';
import { GatewayClient, type SiteCredentials } from '../../peers/gateway-client.ts';
import type { Home } from './home.ts';
import { commandLine, targetPath } from './target.ts';
import { waitFor } from './wait.ts';

export interface DriverOptions {
  /** Another build of the driver, such as the benchmark's, which counts allocations. */
  program?: string;
  /** Further arguments, such as "--dev". */
  args?: string[];
  env?: Record<string, string>;
  /** The limits of open files that it is started under, as a desktop may give them. */
  openFiles?: { soft: number; hard: number };
}

export interface StartOptions {
  /** Returns as soon as the gateway listens. */
  duringImageCheck?: boolean;
}

export interface DriverEvent {
  event: string;
  payload: unknown;
}

/** A command was answered with an error. */
export class CommandError extends Error {
  constructor(readonly error: unknown) {
    super(JSON.stringify(error));
  }
}

/** Gives the error of a call that has to end in a `CommandError`. */
export async function refusal<T = { code: string }>(call: Promise<unknown>): Promise<T> {
  try {
    await call;
  } catch (thrown) {
    if (thrown instanceof CommandError) return thrown.error as T;
    throw thrown;
  }
  throw new Error('the command has succeeded');
}

/** The memory in use, and its peak. */
export type MemoryFigure = 'VmRSS' | 'VmHWM';

export function processMemoryMiB(pid: number, figure: MemoryFigure): number {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(new RegExp(`${figure}:\\s*(\\d+)`).exec(status)?.[1]) / 1024;
}

interface Pending {
  resolve: (answer: Record<string, unknown>) => void;
  reject: (error: Error) => void;
}

export class Connector {
  /** The gateway's port. */
  port = 0;
  /** Every event since the last start. */
  events: DriverEvent[] = [];
  /** Called with each event as it arrives. */
  onEvent?: (event: DriverEvent) => void;
  /** Resolves when the program has ended, to null if a signal ended it. */
  exitStatus: Promise<number | null> = Promise.resolve(0);
  private child?: ChildProcessByStdio<Writable, Readable, null>;
  /** The line that reports the start has no id, and counts as the answer to 0. */
  private readonly pending = new Map<number, Pending>();
  private lastId = 0;

  constructor(
    readonly home: Home,
    private readonly options: DriverOptions = {},
  ) {}

  get url(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  get pid(): number {
    return this.child?.pid ?? 0;
  }

  /**
   * Also after `stop` or `kill`. A failed start throws an error whose message is its code. Unless
   * told otherwise, it waits out the image check that follows every start, since that holds back
   * background chat.
   */
  async start({ duringImageCheck = false }: StartOptions = {}): Promise<this> {
    // A refused start returns before its program has ended, and that end must not count as this
    // program's.
    await this.exitStatus;
    const args = ['--home', targetPath(this.home.dir), ...(this.options.args ?? [])];
    const [program, programArgs] = commandLine(this.options.program ?? 'connector-driver', args);
    const { openFiles } = this.options;
    // prlimit becomes the program, so that the process id stays the connector's.
    const command: [string, string[]] = openFiles
      ? ['prlimit', [`--nofile=${openFiles.soft}:${openFiles.hard}`, '--', program, ...programArgs]]
      : [program, programArgs];
    const child = spawn(...command, {
      env: { ...process.env, ...this.options.env },
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    await once(child, 'spawn');
    this.child = child;
    this.events = [];
    // Writing to a program that has ended is reported through the command's answer.
    child.stdin.on('error', () => {});
    const output = createInterface(child.stdout).on('line', (line) => this.receive(line));
    this.exitStatus = Promise.all([once(child, 'exit'), once(output, 'close')]).then(() => {
      const ended = `the connector has ended, ${child.signalCode ?? `with status ${child.exitCode}`}`;
      this.pending.forEach(({ reject }) => reject(new Error(ended)));
      this.pending.clear();
      this.child = undefined;
      return child.exitCode;
    });

    const { ready, port, code } = await this.answerTo(0);
    if (!ready) throw new Error(String(code));
    this.port = Number(port);
    if (!duringImageCheck) await this.imageChecked();
    return this;
  }

  /** The window's image status, once the check that follows every start has ended. */
  imageChecked<Status extends { state: string }>(): Promise<Status> {
    return waitFor(async () => {
      const status = await this.command<Status>('image_local_status');
      return status.state !== 'checking' && status;
    }, 'the image check');
  }

  /** Gives the result, or throws a `CommandError`. */
  async command<T = unknown>(command: string, args: object = {}): Promise<T> {
    if (!this.child) throw new Error('the connector is not running');
    const id = ++this.lastId;
    this.child.stdin.write(JSON.stringify({ id, command, args }) + '\n');
    const answer = await this.answerTo(id);
    if ('error' in answer) throw new CommandError(answer.error);
    return answer.ok as T;
  }

  /** Gives the error of a command that has to fail. */
  refusal<T = { code: string; message: string }>(command: string, args = {}): Promise<T> {
    return refusal(this.command(command, args));
  }

  /** The payload of the first such event since the start, whether it is past or yet to come. */
  async event<T = unknown>(name: string, accept: (payload: T) => boolean = () => true): Promise<T> {
    const isIt = ({ event, payload }: DriverEvent) => event === name && accept(payload as T);
    return (await waitFor(() => this.events.find(isIt), `the event "${name}"`)).payload as T;
  }

  gateway(credentials: SiteCredentials): GatewayClient {
    return new GatewayClient(() => this.url, credentials);
  }

  memoryMiB(figure: MemoryFigure = 'VmRSS'): number {
    return processMemoryMiB(this.pid, figure);
  }

  /** How much it has read from files and sockets, and 0 once it has ended. */
  mibRead(): number {
    try {
      return (
        Number(/rchar: (\d+)/.exec(fs.readFileSync(`/proc/${this.pid}/io`, 'utf8'))?.[1]) / 2 ** 20
      );
    } catch {
      return 0;
    }
  }

  /** Ends the input, which stops the connector in order, and gives its exit status. */
  stop(): Promise<number | null> {
    this.child?.stdin.end();
    return this.exitStatus;
  }

  async kill(): Promise<void> {
    this.child?.kill('SIGKILL');
    await this.exitStatus;
  }

  async restart(options?: StartOptions): Promise<this> {
    await this.close();
    return this.start(options);
  }

  /** Stops a running connector, and throws unless it ends well: a sanitizer's verdict counts. */
  async close(): Promise<void> {
    if (!this.child) return;
    const hung = setTimeout(() => this.child?.kill('SIGKILL'), 60_000);
    const status = await this.stop().finally(() => clearTimeout(hung));
    if (status !== 0) throw new Error(`the connector ended with status ${status}`);
  }

  private answerTo(id: number): Promise<Record<string, unknown>> {
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  private receive(line: string): void {
    const message = JSON.parse(line);
    if ('event' in message) {
      this.events.push(message);
      this.onEvent?.(message);
    } else {
      this.pending.get(message.id ?? 0)?.resolve(message);
      this.pending.delete(message.id ?? 0);
    }
  }
}
