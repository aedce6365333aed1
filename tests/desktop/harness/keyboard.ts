// Answers native dialogs as a user would.
import { waitFor } from '../../e2e/harness/index.ts';
import { run } from './program.ts';

export interface DialogAnswer {
  title: string;
  text?: string;
  /** Pressed until the dialog is done, since it may still be reading its folder. */
  key: 'Return' | 'Escape';
}

/** Gives `outcome`, which is what waits for the dialog. */
export async function answerDialog<T>(
  outcome: Promise<T>,
  { title, text, key }: DialogAnswer,
  env = process.env,
): Promise<T> {
  let settled = false;
  const settle = () => (settled = true);
  outcome.then(settle, settle);

  const xdotool = async (...args: string[]) => (await run('xdotool', args, env)).status === 0;
  const focus = () => xdotool('search', '--onlyvisible', '--name', title, 'windowfocus');
  await waitFor(focus, `the dialog "${title}"`);
  if (text) await xdotool('type', text);
  await waitFor(async () => {
    if (await focus()) await xdotool('key', key);
    return settled;
  }, `the end of the dialog "${title}"`);
  return outcome;
}
