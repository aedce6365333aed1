// What the page does with the events that reach the window.
import type { CheckReport, PairingPreview, UiStatus } from '../bridge/records';
import { betweenGestures } from '../dom/gestures';
import { errorText } from '../i18n/translate';
import { isSitePaired, reportHealthy, siteLinkOf } from '../model/status';
import { initialWizardState, wizardReducer } from '../model/wizard';
import type { App } from './app';

function takeStatus(app: App, status: UiStatus): void {
  const { state } = app;
  const justRevoked = siteLinkOf(status) === 'revoked' && siteLinkOf(state.status) !== 'revoked';
  // The user's own unpairing passes through "revoked" too, while the core cleans up. The site's
  // revocation carries its reason, even if an unpairing of the user's never took hold.
  const bySite = !state.unpairing || Boolean(status.site?.last_error);
  if (justRevoked && bySite) {
    app.showNotice(errorText(state.lang, 'revoked_by_wordpress'), 'warn');
  }
  if (!isSitePaired(status)) state.unpairing = false;
  state.status = status;
}

function showCheckReport(app: App, report: CheckReport): void {
  if (reportHealthy(report)) app.showNotice(app.uiText('check.ok'));
  else app.showNotice(app.uiText('check.failed'), 'warn');
  app.render();
}

export function showPairingLink(app: App, preview: PairingPreview): void {
  const action = { type: 'preview', preview, fromLink: true } as const;
  app.showWizardAt(wizardReducer(initialWizardState(), action));
}

export async function followEvents(app: App): Promise<void> {
  const { api } = app;
  const renderStatus = betweenGestures(() => app.renderIfChanged());

  await api.on('status', (status) => {
    takeStatus(app, status);
    renderStatus();
  });
  await api.on('pairing-request', (preview) => showPairingLink(app, preview));
  await api.on('pairing-link-invalid', (error) =>
    app.showWizardAt({ ...initialWizardState(), step: 'site', error }),
  );
  await api.on('navigate', (view) => app.showView(view === 'settings' ? 'settings' : 'home'));
  await api.on('language', (tag) => app.showLanguage(tag));
  await api.on('check-report', (report) => showCheckReport(app, report));

  // A change before the subscription sent no event to this page. An event that overtakes the
  // reading wins, since every later change sends one as well.
  const known = app.state.status;
  const status = await api.getStatus();
  if (app.state.status === known) takeStatus(app, status);
}
