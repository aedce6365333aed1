// The choice of how the site reaches this computer: through the cloud service or an own domain.
import type { App } from '../app/app';
import type { ConnectionMode } from '../bridge/records';
import { buildElement as el, type Child } from '../dom/element';
import { isConnectionLocked } from '../model/status';
import { actions, fieldLabel, form, notice, textField } from './controls';
import { actionButton } from './view-parts';

const modes: ConnectionMode[] = ['cloud', 'custom'];
const setupSteps = ['step1', 'step2', 'step3'] as const;
const tokenPlaceholder = 'eyJ…';

function savedModeText(app: App): string {
  const { mode, hostname } = app.state.status.connection;
  return app.uiText(`connection.${mode}.active`, { host: hostname ?? '' });
}

/** The cloud needs no set-up and is taken at once; an own domain only opens its form. */
function chooseMode(app: App, mode: ConnectionMode): void {
  const { state } = app;
  const isChange = mode !== state.status.connection.mode;
  state.connectionDraft = isChange && mode === 'custom' ? mode : null;
  if (isChange && mode === 'cloud') {
    void app.runBusy(async () => {
      await app.api.useBrisalconnectCloud();
      app.showNotice(app.uiText('connection.cloud.saved'));
    });
  } else {
    app.render();
  }
}

function saveOwnDomain(app: App, hostname: string, tokenField: HTMLInputElement): Promise<void> {
  const { state } = app;
  const token = tokenField.value;
  tokenField.value = '';
  state.customHostDraft = hostname;
  return app.runBusy(async () => {
    await app.api.useCustomTunnel(hostname, token);
    state.connectionDraft = null;
    state.customHostDraft = null;
    app.showNotice(app.uiText('connection.custom.saved'));
  });
}

function ownDomainForm(app: App) {
  const { state } = app;
  const { mode, hostname, origin } = state.status.connection;
  const steps = setupSteps.map((step) =>
    el('li', {}, app.uiText(`connection.custom.${step}`, { origin })),
  );
  const host = textField('custom-host', (value) => (state.customHostDraft = value), {
    required: true,
    spellcheck: 'false',
    placeholder: 'ai.example.com',
    value: state.customHostDraft ?? hostname,
  });
  const onSubmit = () => {
    // The field on screen outlives rebuilds, so it need not be the one built below.
    const token = document.getElementById('custom-token');
    if (token instanceof HTMLInputElement) void saveOwnDomain(app, host.value, token);
  };
  return form(
    onSubmit,
    { autocomplete: 'off' },
    el('ol', 'detail setup-steps', ...steps),
    fieldLabel('custom-host', app.uiText('connection.custom.host')),
    host,
    fieldLabel('custom-token', app.uiText('connection.custom.token')),
    el('input', {
      id: 'custom-token',
      name: 'custom-token',
      type: 'password',
      required: true,
      autocomplete: 'off',
      spellcheck: 'false',
      placeholder:
        mode === 'custom' ? app.uiText('connection.custom.token.keep') : tokenPlaceholder,
    }),
    el('p', 'detail', app.uiText('connection.custom.token.help')),
    actions(actionButton(app, 'connection.custom.save', { id: 'save-domain', type: 'submit' })),
  );
}

function modeChoice(app: App, mode: ConnectionMode, checked: boolean) {
  const id = `connection-${mode}`;
  return el(
    'div',
    'row choice',
    el('input', {
      id,
      type: 'radio',
      name: 'connection',
      value: mode,
      checked,
      disabled: app.state.busy,
      onchange: () => chooseMode(app, mode),
    }),
    fieldLabel(
      id,
      el('strong', {}, app.uiText(`connection.${mode}`)),
      el('span', 'detail', app.uiText(`connection.${mode}.detail`)),
    ),
  );
}

function openChoice(app: App): Child[] {
  const saved = app.state.status.connection.mode;
  const selected = app.state.connectionDraft ?? saved;
  const choices = modes.map((mode) => modeChoice(app, mode, mode === selected));
  return [
    el('div', { role: 'radiogroup', 'aria-labelledby': 'connection-title' }, ...choices),
    selected === 'custom' && saved === 'custom' && notice('ok', savedModeText(app)),
    selected === 'custom' && ownDomainForm(app),
  ];
}

function lockedChoice(app: App): Child[] {
  return [el('p', {}, savedModeText(app)), el('p', 'detail', app.uiText('connection.locked'))];
}

export function connectionSection(app: App) {
  return el(
    'section',
    { className: 'connection', 'aria-labelledby': 'connection-title' },
    el('h2', { id: 'connection-title' }, app.uiText('connection.title')),
    ...(isConnectionLocked(app.state.status) ? lockedChoice(app) : openChoice(app)),
  );
}
