// Lets the core start once the page is on screen, and waits until it is ready.
import type { StartupPhase, StartupStatus } from '../bridge/records';
import type { Shell } from '../bridge/shell';
import { sleep } from '../model/time';

const pollIntervalMs = 350;
const paintTimeoutMs = 250;

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

/** A window that is hidden just after loading gets no frames, hence the time-out. */
async function afterInitialPaint(): Promise<void> {
  if (document.visibilityState === 'hidden') return;
  await Promise.race([nextFrame().then(nextFrame), sleep(paintTimeoutMs)]);
}

/** The core did not start; `code` tells why. */
export class StartupFailure extends Error {
  constructor(readonly code: string) {
    super(code);
  }
}

async function awaitStartup(shell: Shell, onPhase: (phase: StartupPhase) => void): Promise<void> {
  const poll = () => shell.invoke('startup_status', {}) as Promise<StartupStatus>;
  let lastPhase: StartupPhase | undefined;
  for (let status = await poll(); status.state !== 'ready'; status = await poll()) {
    if (status.state === 'failed') throw new StartupFailure(status.code);
    if (status.phase !== lastPhase) onPhase(status.phase);
    lastPhase = status.phase;
    await sleep(pollIntervalMs);
  }
}

export async function driveStartup(
  shell: Shell,
  onPhase: (phase: StartupPhase) => void,
): Promise<void> {
  await afterInitialPaint();
  await shell.invoke('begin_startup', {});
  await awaitStartup(shell, onPhase);
}
