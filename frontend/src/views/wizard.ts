// Leads from a fresh installation, or from a pairing link, to a paired site.
import type { App } from '../app/app';
import { asCommandError, ignoreOutcome } from '../bridge/command-error';
import type { PairingPreview } from '../bridge/records';
import { connectionSection } from '../components/connection-section';
import { actions, notice, noticeLine, ornament } from '../components/controls';
import { pairingForm } from '../components/pairing-form';
import { statusCard, statusValue } from '../components/status-card';
import { actionButton, openOllamaButton, viewFrame } from '../components/view-parts';
import { announce } from '../dom/announce';
import { buildElement as el, type Child } from '../dom/element';
import { commandErrorText } from '../i18n/command-error-text';
import type { TextKey } from '../i18n/translate';
import { isOllamaRunning } from '../model/status';
import { modelCountText, ollamaCard, ollamaHint } from '../model/status-cards';
import type { WizardStep } from '../model/wizard';

const wizardStepGroups: { label: TextKey; steps: WizardStep[] }[] = [
  { label: 'wizard.step.ollama', steps: ['ollama'] },
  { label: 'wizard.step.site', steps: ['site'] },
  { label: 'wizard.step.confirm', steps: ['confirm', 'working', 'error'] },
  { label: 'wizard.step.done', steps: ['done'] },
];

function ollamaStep(app: App): Child[] {
  const { lang, status } = app.state;
  const card = statusCard(ollamaCard(lang, status));
  const onward = () => app.wizardDispatch({ type: 'ollama-ok' });
  if (isOllamaRunning(status)) {
    const next = actionButton(app, 'wizard.next', { id: 'next', kind: 'primary', onclick: onward });
    return [card, el('p', {}, app.uiText('wizard.ollama.ok')), actions(next)];
  }
  return [
    card,
    el('p', {}, ollamaHint(lang, status.ollama.status)),
    actions(
      actionButton(app, 'wizard.ollama.recheck', {
        id: 'recheck',
        kind: 'primary',
        onclick: () => app.runBusy(() => app.api.refreshModels()),
      }),
      openOllamaButton(app),
      actionButton(app, 'images.ollama_skip', { id: 'skip-ollama', onclick: onward }),
    ),
  ];
}

function siteStep(app: App): Child[] {
  const { state } = app;
  return [connectionSection(app), state.notice && noticeLine(state.notice), pairingForm(app)];
}

/** The host sent is the one that the user saw: the core refuses it if another link came since. */
async function confirmPreview(app: App, { host }: PairingPreview): Promise<void> {
  app.wizardDispatch({ type: 'submit' });
  try {
    const { confirmed } = await app.api.confirmPairing(host);
    app.wizardDispatch({ type: 'success', confirmed });
    announce(app.uiText(confirmed ? 'wizard.done.title' : 'wizard.done.pending'));
  } catch (failure) {
    app.wizardDispatch({ type: 'failure', error: asCommandError(failure) });
  }
}

function confirmActions(app: App, preview: PairingPreview) {
  return actions(
    actionButton(app, 'wizard.confirm.button', {
      id: 'confirm',
      kind: 'primary',
      parameters: { host: preview.host },
      onclick: () => confirmPreview(app, preview),
    }),
    actionButton(app, 'wizard.cancel', {
      id: 'cancel',
      onclick: () => {
        ignoreOutcome(app.api.cancelPairing());
        app.wizardDispatch({ type: 'back' });
      },
    }),
  );
}

function confirmStep(app: App): Child[] {
  const { preview, fromLink } = app.state.wizard;
  if (!preview) return [];
  return [
    el(
      'div',
      'confirm',
      fromLink && notice('ok', app.uiText('wizard.link.received'), 'status'),
      el('p', {}, app.uiText('wizard.confirm.question')),
      el('p', 'host', preview.host),
      el('p', 'detail', preview.site_url),
      preview.insecure_dev && notice('warn', app.uiText('wizard.confirm.insecure')),
      el('p', {}, app.uiText('wizard.confirm.explain')),
      confirmActions(app, preview),
    ),
  ];
}

function workingStep(app: App): Child[] {
  const text = app.uiText('wizard.working');
  return [el('p', { className: 'working', role: 'status' }, ornament('spinner'), text)];
}

function doneStep(app: App): Child[] {
  const { lang, status, wizard } = app.state;
  const outcome = wizard.confirmed
    ? ({ tone: 'ok', title: 'wizard.done.title', text: 'wizard.done.text' } as const)
    : ({ tone: 'busy', title: 'wp.pairing', text: 'wizard.done.pending' } as const);
  return [
    el(
      'div',
      'outcome',
      statusValue(outcome.tone, app.uiText(outcome.title)),
      el('p', {}, app.uiText(outcome.text)),
      el('p', 'detail', modelCountText(lang, status)),
      actions(
        actionButton(app, 'wizard.done.close', {
          id: 'close',
          kind: 'primary',
          onclick: () => app.showView('home'),
        }),
      ),
    ),
  ];
}

function errorStep(app: App): Child[] {
  const { lang, wizard } = app.state;
  return [
    notice('warn', commandErrorText(lang, wizard.error), 'alert'),
    actions(
      actionButton(app, 'wizard.error.retry', {
        id: 'retry',
        kind: 'primary',
        onclick: () => app.wizardDispatch({ type: 'back' }),
      }),
      actionButton(app, 'wizard.cancel', { id: 'cancel', onclick: () => app.showView('home') }),
    ),
  ];
}

const stepBodies: Record<WizardStep, (app: App) => Child[]> = {
  ollama: ollamaStep,
  site: siteStep,
  confirm: confirmStep,
  working: workingStep,
  done: doneStep,
  error: errorStep,
};

export function wizardView(app: App) {
  const { step } = app.state.wizard;
  const groups = wizardStepGroups.map(({ label, steps }) =>
    el('li', { 'aria-current': steps.includes(step) && 'step' }, app.uiText(label)),
  );
  return viewFrame(
    app,
    'wizard.title',
    el('ol', { className: 'steps', 'aria-label': app.uiText('wizard.title') }, ...groups),
    ...stepBodies[step](app),
  );
}
