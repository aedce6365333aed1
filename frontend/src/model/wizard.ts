// The pairing wizard's state, and the one pure function that changes it.
import type { CommandError, PairingPreview } from '../bridge/records';

export const exampleSite = 'https://example.com';

export type WizardStep = 'ollama' | 'site' | 'confirm' | 'working' | 'done' | 'error';

export interface WizardState {
  step: WizardStep;
  site: string;
  code: string;
  preview: PairingPreview | null;
  error: CommandError | null;
  confirmed: boolean | null;
  /** The preview came from a pairing link, not from the form. */
  fromLink: boolean;
}

export type WizardAction =
  | { type: 'start'; ollamaRunning: boolean }
  | { type: 'ollama-ok' }
  | { type: 'preview'; preview: PairingPreview; fromLink?: boolean }
  | { type: 'submit' }
  | { type: 'success'; confirmed: boolean }
  | { type: 'failure'; error: CommandError }
  | { type: 'back' }
  | { type: 'edit'; site?: string; code?: string };

/** Failures that the user mends in the address form. */
const siteStepErrorCodes = new Set(['site_address_mismatch']);

export function initialWizardState(): WizardState {
  return {
    step: 'ollama',
    site: '',
    code: '',
    preview: null,
    error: null,
    confirmed: null,
    fromLink: false,
  };
}

/** An action that does not apply in the current step, such as a late answer, changes nothing. */
export function wizardReducer(state: WizardState, action: WizardAction): WizardState {
  const { step } = state;
  switch (action.type) {
    case 'start':
      return { ...initialWizardState(), step: action.ollamaRunning ? 'site' : 'ollama' };
    case 'ollama-ok':
      return step === 'ollama' ? { ...state, step: 'site', error: null } : state;
    case 'preview': {
      const { preview, fromLink = false } = action;
      return { ...state, step: 'confirm', preview, site: preview.site_url, error: null, fromLink };
    }
    case 'submit':
      return step === 'confirm' && state.preview
        ? { ...state, step: 'working', error: null }
        : state;
    case 'success':
      return step === 'working' ? { ...state, step: 'done', confirmed: action.confirmed } : state;
    case 'failure': {
      const { error } = action;
      if (siteStepErrorCodes.has(error.code)) {
        return { ...state, step: 'site', preview: null, error };
      }
      return { ...state, step: step === 'site' ? 'site' : 'error', error };
    }
    case 'back':
      return { ...state, step: 'site', preview: null, error: null };
    case 'edit': {
      const { site = state.site, code = state.code } = action;
      return { ...state, site, code, error: step === 'site' ? null : state.error };
    }
  }
}

/** "abc7k92p" becomes "ABC7-K92P". Which characters a code may hold is for the core to judge. */
export function formatCodeInput(text: string): string {
  const code = text.toUpperCase().replace(/[^A-Z0-9]/g, '');
  return code.length > 4 ? `${code.slice(0, 4)}-${code.slice(4, 8)}` : code;
}
