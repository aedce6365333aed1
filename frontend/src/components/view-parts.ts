// The parts that every view shares, and that follow the page's state.
import type { App } from '../app/app';
import { ignoreOutcome } from '../bridge/command-error';
import { buildElement as el, type Child } from '../dom/element';
import type { TextKey, TextParameters } from '../i18n/translate';
import { button, type ButtonOptions } from './controls';

interface ActionOptions extends ButtonOptions {
  /** For the placeholders of the label. */
  parameters?: TextParameters;
}

/** Disabled while an action runs, which is all that keeps two actions from overlapping. */
export function actionButton(app: App, label: TextKey, { parameters, ...options }: ActionOptions) {
  return button(app.uiText(label, parameters), { disabled: app.state.busy, ...options });
}

export function openOllamaButton(app: App) {
  const onclick = () => ignoreOutcome(app.api.openOllama());
  return actionButton(app, 'ollama.open', { id: 'open-ollama', onclick });
}

/** The home view leads on to the settings; every other view leads back home. */
function viewHeader(app: App, title: TextKey) {
  const heading = el('h1', { id: 'view-title', tabindex: -1 }, app.uiText(title));
  const link = { kind: 'link', disabled: app.state.busy } as const;
  if (app.state.view === 'home') {
    const label = app.uiText('nav.settings');
    const onclick = () => app.showView('settings');
    const settings = button(label, { ...link, id: 'nav-settings', 'aria-label': label, onclick });
    return el('header', 'top', heading, settings);
  }
  const onclick = () => app.showView('home');
  const back = button(`← ${app.uiText('nav.back')}`, { ...link, id: 'nav-back', onclick });
  return el('header', 'top', back, heading);
}

export function viewFrame(app: App, title: TextKey, ...children: Child[]) {
  return el('main', { id: 'main' }, viewHeader(app, title), ...children);
}
