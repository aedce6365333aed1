// Everything from which the views are built.
import type { ConnectionMode, UiStatus } from '../bridge/records';
import type { Notice } from '../components/controls';
import type { Language } from '../i18n/languages';
import { initialWizardState, type WizardState } from '../model/wizard';

export type View = 'home' | 'wizard' | 'settings' | 'images';

export interface AppState {
  lang: Language;
  view: View;
  /** As the core last reported it. The page never edits it, but waits for the next one. */
  status: UiStatus;
  version: string;
  wizard: WizardState;
  notice: Notice | null;
  /** An action is under way, and the controls are disabled. */
  busy: boolean;
  modelsOpen: boolean;
  confirmDisconnect: boolean;
  /** The user has asked to unpair, and the status does not show it yet. */
  unpairing: boolean;
  /** A draft is what the user has picked or typed but not saved; null shows the saved value. */
  connectionDraft: ConnectionMode | null;
  customHostDraft: string | null;
  deviceNameDraft: string | null;
}

export function initialAppState(lang: Language, version: string, status: UiStatus): AppState {
  return {
    lang,
    view: 'home',
    status,
    version,
    wizard: initialWizardState(),
    notice: null,
    busy: false,
    modelsOpen: false,
    confirmDisconnect: false,
    unpairing: false,
    connectionDraft: null,
    customHostDraft: null,
    deviceNameDraft: null,
  };
}
