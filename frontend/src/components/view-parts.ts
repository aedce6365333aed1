// The parts that every view shares, and that follow the page's state.
import type { App } from '../app/app';
import type { Notice } from '../app/state';
import { buildElement as el, type Child } from '../dom/element';
import type { TextKey } from '../i18n/translate';
import { button, type ButtonOptions, notice } from './controls';

/** Disabled while an action runs, which is all that keeps two actions from overlapping. */
export function actionButton(app: App, label: TextKey, options: ButtonOptions) {
  return button(app.uiText(label), { disabled: app.state.busy, ...options });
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

/** The outcome of the last action. A new one is scrolled into sight. */
export function noticeLine({ tone, text }: Notice) {
  const line = notice(tone, text, tone === 'warn' ? 'alert' : 'status');
  line.toggleAttribute('data-feedback');
  return line;
}
