// What the window shows while the core starts, and when it could not.
import type { StartupPhase } from '../bridge/records';
import { button, ornament } from '../components/controls';
import { iconSvg } from '../components/icon';
import { buildElement as el } from '../dom/element';
import type { Language } from '../i18n/languages';
import { panelText } from '../i18n/translate';

export type StartupCommand = 'restart_app' | 'quit_app';

const phaseKeys = {
  credentials: 'keychain',
  images: 'checking_models',
  connections: 'unlocking',
} as const;

/** The failures that the user can mend, with what to do. */
const failureHints: Record<string, 'already_running'> = {
  startup_already_running: 'already_running',
};

/** `failure` is the core's code for a failed start. */
export function startupView(
  lang: Language,
  failed: boolean,
  send: (command: StartupCommand) => void,
  phase: StartupPhase,
  failure?: string,
) {
  const brand = [el('span', 'image-app-icon', iconSvg('sparkles')), el('span', {}, 'Brisal AI')];
  const picture = iconSvg(failed ? 'shield' : 'image');
  const progress = el(
    'p',
    { className: 'startup-status', role: 'status' },
    ornament('model-search-spinner'),
    panelText(lang, phaseKeys[phase] ?? phaseKeys.credentials),
  );
  const hint = panelText(
    lang,
    (failed && failure && failureHints[failure]) ||
      (phase === 'images' ? 'image_startup_hint' : 'startup_hint'),
  );
  const restart = button(panelText(lang, 'restart'), {
    id: 'restart',
    kind: 'primary',
    onclick: () => send('restart_app'),
  });
  const quit = button(panelText(lang, 'quit'), {
    id: 'quit',
    kind: 'link',
    onclick: () => send('quit_app'),
  });

  return el(
    'main',
    { id: 'main', className: 'startup-view' },
    el('div', 'startup-brand', ...brand),
    el('div', { className: 'startup-orbit', 'aria-hidden': 'true' }, picture),
    el('p', 'image-eyebrow', 'LOCAL CONNECTOR'),
    el('h1', {}, panelText(lang, failed ? 'failed' : 'starting')),
    !failed && progress,
    el('p', 'startup-hint', hint),
    el('div', 'startup-actions', failed && restart, quit),
  );
}
