// Connection type, device name, autostart, language, diagnostics and unpairing.
import type { App } from '../app/app';
import { ignoreOutcome } from '../bridge/command-error';
import { connectionSection } from '../components/connection-section';
import {
  actions,
  checkBox,
  fieldLabel,
  form,
  notice,
  noticeLine,
  select,
  textField,
} from '../components/controls';
import { iconSvg } from '../components/icon';
import { unpairSection } from '../components/unpair-section';
import { actionButton, viewFrame } from '../components/view-parts';
import { buildElement as el } from '../dom/element';
import { supportedLanguages } from '../i18n/languages';
import { isConnectionLocked } from '../model/status';

const maxDeviceNameLength = 64;

function imagesLink(app: App) {
  const link = actionButton(app, 'images.title', {
    id: 'open-images',
    className: 'btn btn-secondary btn-onward',
    onclick: () => app.showView('images'),
  });
  link.append(iconSvg('chevron'));
  return link;
}

function deviceNameForm(app: App) {
  const { state } = app;
  const field = textField('device', (value) => (state.deviceNameDraft = value), {
    maxlength: maxDeviceNameLength,
    autocomplete: 'off',
    value: state.deviceNameDraft ?? state.status.device_name,
  });
  const save = async (name: string) => {
    await app.api.setDeviceName(name);
    // The field stays open while the command runs, and what was typed since is still a draft.
    if (state.deviceNameDraft === name) state.deviceNameDraft = null;
    app.showNotice(app.uiText('settings.saved'));
  };
  return form(
    () => app.runBusy(() => save(field.value)),
    { className: 'form form-inline' },
    fieldLabel('device', app.uiText('settings.device')),
    field,
    actions(actionButton(app, 'settings.save', { id: 'save-device', type: 'submit' })),
  );
}

function autostartRow(app: App) {
  const { busy, status } = app.state;
  const onChange = (enabled: boolean) => app.runBusy(() => app.api.setAutostart(enabled));
  return el(
    'div',
    'row',
    checkBox('autostart', onChange, { checked: status.autostart, disabled: busy }),
    fieldLabel('autostart', app.uiText('settings.autostart')),
  );
}

function languageRow(app: App) {
  return el(
    'div',
    'row',
    fieldLabel('language', app.uiText('settings.language')),
    select({
      id: 'language',
      choices: supportedLanguages.map(({ code, name }) => ({
        value: code,
        label: name,
        lang: code,
      })),
      value: app.state.lang,
      onChange: (code) => {
        ignoreOutcome(app.api.setLanguage(code));
        app.showLanguage(code);
      },
    }),
  );
}

function cleanupBlock(app: App) {
  const retry = async () => {
    const sites = await app.api.retryCleanup();
    if (sites.every((site) => site.complete)) app.showNotice(app.uiText('settings.cleanup.done'));
  };
  return el(
    'div',
    'group',
    notice('warn', app.uiText('settings.cleanup.pending')),
    actionButton(app, 'settings.cleanup', { id: 'cleanup', onclick: () => app.runBusy(retry) }),
  );
}

function diagnosticsBlock(app: App) {
  const save = async () => {
    const path = await app.api.exportDiagnostics();
    app.showNotice(app.uiText('settings.diagnostics.saved', { path }));
  };
  return el(
    'div',
    'group',
    actionButton(app, 'settings.diagnostics', {
      id: 'diagnostics',
      onclick: () => app.runBusy(save),
    }),
    el('p', 'detail', app.uiText('settings.diagnostics.hint')),
  );
}

export function settingsView(app: App) {
  const { state } = app;
  const { status, version } = state;
  const versionLine = `${app.uiText('settings.version', { version })} · ${status.connector_id}`;
  return viewFrame(
    app,
    'settings.title',
    state.notice && noticeLine(state.notice),
    connectionSection(app),
    imagesLink(app),
    el('div', 'group', deviceNameForm(app), autostartRow(app), languageRow(app)),
    status.cleanup_pending && cleanupBlock(app),
    diagnosticsBlock(app),
    isConnectionLocked(status) && unpairSection(app),
    el('p', 'detail version', versionLine),
  );
}
