// A program that a test has started, and that ends with the test at the latest.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { once } from 'node:events';
import { forThisTest, waitFor } from '../../e2e/harness/index.ts';

export class Program {
  readonly child: ChildProcessWithoutNullStreams;
  /** Null if a signal ended it. */
  readonly exitStatus: Promise<number | null>;
  output = '';
  errors = '';

  constructor(
    private readonly file: string,
    args: string[],
    env = process.env,
    cwd?: string,
  ) {
    this.child = spawn(file, args, { env, cwd });
    this.child.stdout.setEncoding('utf8').on('data', (text) => (this.output += text));
    this.child.stderr.setEncoding('utf8').on('data', (text) => (this.errors += text));
    this.child.stdin.on('error', () => {});
    this.exitStatus = once(this.child, 'exit').then(([status]) => status);
    forThisTest(this);
  }

  get running(): boolean {
    return this.child.exitCode === null && this.child.signalCode === null;
  }

  /** As `waitFor`, but gives up at once when the program ends. */
  until: typeof waitFor = (ask, what) =>
    waitFor(async () => {
      const answer = await ask();
      if (!answer && !this.running) throw new Error(`${this.file} has ended: ${this.errors}`);
      return answer;
    }, what ?? ask.toString());

  firstLine(): Promise<string> {
    return this.until(() => /^(.+)\n/.exec(this.output)?.[1]);
  }

  async close(): Promise<void> {
    this.child.kill('SIGTERM');
    const hung = setTimeout(() => this.child.kill('SIGKILL'), 20_000);
    await this.exitStatus.finally(() => clearTimeout(hung));
  }
}

/** Runs a program to its end, whatever its status. */
export async function run(file: string, args: string[], env = process.env) {
  const child = spawn(file, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  for (const stream of [child.stdout, child.stderr]) {
    stream.setEncoding('utf8').on('data', (text) => (output += text));
  }
  const [status] = await once(child, 'close');
  return { status: status as number | null, output };
}
