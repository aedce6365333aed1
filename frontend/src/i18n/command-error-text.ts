// The text of a failed pairing command.
import type { CommandError } from '../bridge/records';
import type { Language } from './languages';
import { errorText } from './translate';

/** The host of the address that the error suggests, or the empty text. */
export function hintHost(error: CommandError | null): string {
  return error?.hint && URL.canParse(error.hint) ? new URL(error.hint).host : '';
}

export function commandErrorText(lang: Language, error: CommandError | null): string {
  return errorText(lang, error?.code, { host: hintHost(error) });
}
