// The connector's state at a glance, its main actions and the model switches.
import type { App } from '../app/app';
import { actions, notice, noticeLine } from '../components/controls';
import { imageStoreNotice } from '../components/image-store-notice';
import { modelList } from '../components/model-list';
import { statusCard } from '../components/status-card';
import { actionButton, openOllamaButton, viewFrame } from '../components/view-parts';
import { buildElement as el } from '../dom/element';
import { errorText } from '../i18n/translate';
import { isOllamaRunning, isSitePaired, reportHealthy } from '../model/status';
import { statusCards } from '../model/status-cards';

async function runConnectionCheck(app: App): Promise<void> {
  const report = await app.api.checkConnection();
  const siteError = report.wordpress && 'Err' in report.wordpress && report.wordpress.Err;
  if (reportHealthy(report)) app.showNotice(app.uiText('check.ok'));
  else if (siteError) app.showNotice(errorText(app.state.lang, siteError), 'warn');
  else app.showNotice(app.uiText('check.failed'), 'warn');
}

function pairedActions(app: App) {
  const { busy, status } = app.state;
  return [
    actionButton(app, busy ? 'action.checking' : 'action.check', {
      id: 'check',
      kind: 'primary',
      onclick: () => app.runBusy(() => runConnectionCheck(app)),
    }),
    actionButton(app, status.paused ? 'action.resume' : 'action.pause', {
      id: 'pause',
      onclick: () => app.runBusy(() => app.api.setPaused(!status.paused)),
    }),
  ];
}

function mainActions(app: App) {
  const { status } = app.state;
  const connect = actionButton(app, 'wp.connect', {
    id: 'connect',
    kind: 'primary',
    onclick: () => app.showView('wizard'),
  });
  return actions(
    ...(isSitePaired(status) ? pairedActions(app) : [connect]),
    !isOllamaRunning(status) && openOllamaButton(app),
  );
}

export function homeView(app: App) {
  const { state } = app;
  const { lang, status } = state;
  const { update } = status;
  return viewFrame(
    app,
    'app.title',
    app.api.preview && el('p', 'badge', 'Vorschau ohne Connector'),
    status.dev_mode && el('p', 'badge', app.uiText('app.dev')),
    status.paused && notice('warn', app.uiText('action.paused'), 'status'),
    state.notice && noticeLine(state.notice),
    imageStoreNotice(lang, status.load, () => app.showView('images')),
    el('div', 'cards', ...statusCards(lang, status).map(statusCard)),
    mainActions(app),
    status.models.length > 0 && modelList(app),
    update?.available &&
      el('p', 'detail', app.uiText('settings.update', { version: update.latest_version ?? '' })),
  );
}
