// Recognises the value with which a command fails.
import type { CommandError } from './records';

function isCommandError(value: unknown): value is CommandError {
  return typeof value === 'object' && value !== null && 'code' in value && 'message' in value;
}

/** Failures of the shell or of the page itself have no code, and count as "generic". */
export function asCommandError(value: unknown): CommandError {
  return isCommandError(value) ? value : { code: 'generic', message: String(value) };
}

/** For a command whose outcome changes nothing on the page. */
export function ignoreOutcome(command: Promise<unknown>): void {
  command.catch(() => {});
}
