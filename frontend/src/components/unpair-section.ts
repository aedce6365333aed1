// Ends the pairing, after a question, or ends it to start a new one.
import type { App } from '../app/app';
import type { CleanupStatus } from '../bridge/records';
import { buildElement as el } from '../dom/element';
import { focusElement } from '../dom/focus';
import { isSitePaired } from '../model/status';
import { actions } from './controls';
import { actionButton } from './view-parts';

async function unpair({ api, state }: App): Promise<CleanupStatus> {
  state.unpairing = isSitePaired(state.status);
  try {
    return await api.unpair();
  } catch (failure) {
    state.unpairing = false;
    throw failure;
  }
}

async function disconnect(app: App): Promise<void> {
  const { complete } = await unpair(app);
  app.state.confirmDisconnect = false;
  if (complete) app.showNotice(app.uiText('settings.disconnected'));
  else app.showNotice(app.uiText('settings.cleanup.pending'), 'warn');
}

async function pairAgain(app: App): Promise<void> {
  await unpair(app);
  app.showView('wizard');
}

function showQuestion(app: App, shown: boolean): void {
  app.state.confirmDisconnect = shown;
  app.render();
  focusElement(shown ? 'disconnect-yes' : 'disconnect');
}

function question(app: App) {
  const host = app.state.status.site?.host ?? '';
  return el(
    'div',
    { className: 'danger', role: 'alertdialog', 'aria-labelledby': 'disconnect-q' },
    el('p', { id: 'disconnect-q' }, app.uiText('settings.disconnect.confirm', { host })),
    actions(
      actionButton(app, 'settings.disconnect.yes', {
        id: 'disconnect-yes',
        kind: 'danger',
        onclick: () => app.runBusy(() => disconnect(app)),
      }),
      actionButton(app, 'wizard.cancel', {
        id: 'disconnect-cancel',
        onclick: () => showQuestion(app, false),
      }),
    ),
  );
}

export function unpairSection(app: App) {
  if (app.state.confirmDisconnect) return question(app);
  return actions(
    actionButton(app, 'settings.disconnect', {
      id: 'disconnect',
      kind: 'danger',
      onclick: () => showQuestion(app, true),
    }),
    actionButton(app, 'settings.repair', {
      id: 'pair-again',
      onclick: () => app.runBusy(() => pairAgain(app)),
    }),
  );
}
