// Drives the program `bench-rig`, which rig.cpp describes. All times are in milliseconds.
import { execFileSync, spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { programPath } from '../e2e/harness/target.ts';
import { answerLine, finalLine } from '../peers/ollama.ts';

export const streamLines = 50_000;
const line = answerLine(' word');
const program = programPath('bench-rig');

const milliseconds = (nanoseconds: string) => parseInt(nanoseconds) / 1e6;

export interface RawRequest {
  port: number;
  text: string;
}

export interface TimedReply {
  time: number;
  /** With its head, and a stream's chunk frames. */
  text: string;
}

function start(...args: (string | number)[]) {
  const child = spawn(program, args.map(String), { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface(child.stdout)[Symbol.asyncIterator]();
  const nextLine = async (): Promise<string> => {
    const { done, value } = await lines.next();
    if (done) throw new Error(`bench-rig ${args[0]} has failed`);
    return value;
  };
  return { child, nextLine };
}

export async function startFastOllama() {
  const { child, nextLine } = start('ollama', line, finalLine('Servus!'), streamLines);
  const url = `http://127.0.0.1:${await nextLine()}`;
  return { url, pid: child.pid!, close: () => child.kill() };
}

/**
 * Every round has one request for each server, and so has every round of the result. The rig runs
 * on the processors of `processors`, in the form that taskset reads, if it is given.
 */
export function timeRequests(rounds: RawRequest[][], processors?: string): TimedReply[][] {
  const ports = rounds[0]!.map(({ port }) => String(port));
  const input = rounds.flatMap((round) => round.map(({ text }) => `${text}\0`)).join('');
  const command = [program, 'time', ...ports];
  const [file, ...args] = processors ? ['taskset', '--cpu-list', processors, ...command] : command;
  const output = execFileSync(file!, args, { input, maxBuffer: Infinity });
  const items = output.toString().split('\0');
  return rounds.map(() =>
    items.splice(0, ports.length).map((item) => ({ time: milliseconds(item), text: item })),
  );
}

/** Resolves once the stream is flowing, to a function that ends it and gives its longest gap. */
export async function watchStream({ port, text }: RawRequest): Promise<() => Promise<number>> {
  const { child, nextLine } = start('watch', port, text);
  await nextLine();
  return async () => {
    child.stdin.end();
    return milliseconds(await nextLine());
  };
}

/** For all the lines of a stream. */
export function timeBareSealing(): number {
  return milliseconds(execFileSync(program, ['seal', line.trim(), `${streamLines}`]).toString());
}
