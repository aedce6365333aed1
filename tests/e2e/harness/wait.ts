import { setTimeout as sleep } from 'node:timers/promises';

const patienceMs = 60_000;

type Falsy = false | 0 | '' | null | undefined;

/** Asks until the answer is truthy, and gives it. */
export async function waitFor<T>(
  ask: () => T | Falsy | Promise<T | Falsy>,
  what = ask.toString(),
): Promise<T> {
  const deadline = Date.now() + patienceMs;
  do {
    const answer = await ask();
    if (answer) return answer;
    await sleep(10);
  } while (Date.now() < deadline);
  throw new Error(`gave up waiting for ${what}`);
}
