// The form in which the user types the site's address and the pairing code.
import type { App } from '../app/app';
import { asCommandError } from '../bridge/command-error';
import type { CommandError } from '../bridge/records';
import { buildElement as el } from '../dom/element';
import { focusElement } from '../dom/focus';
import { commandErrorText, hintHost } from '../i18n/command-error-text';
import { formatCodeInput, wizardReducer } from '../model/wizard';
import { actions, button, fieldLabel, form, noticeLine, textField } from './controls';
import { actionButton } from './view-parts';

const exampleCode = 'ABC7-K92P';

function edit({ state }: App, typed: { site?: string; code?: string }): void {
  state.wizard = wizardReducer(state.wizard, { type: 'edit', ...typed });
}

async function previewPairing(app: App, site: string, code: string): Promise<void> {
  app.wizardDispatch({ type: 'edit', site, code });
  try {
    app.wizardDispatch({ type: 'preview', preview: await app.api.previewPairing(site, code) });
  } catch (failure) {
    app.wizardDispatch({ type: 'failure', error: asCommandError(failure) });
  }
}

/** The code of a pairing link never reaches the page, so after a link the user has to type it. */
function previewSuggestedAddress(app: App, site: string): void {
  const { code } = app.state.wizard;
  if (code) {
    void previewPairing(app, site, code);
  } else {
    app.wizardDispatch({ type: 'edit', site });
    focusElement('code');
  }
}

function suggestion(app: App, error: CommandError) {
  const { code, hint = '' } = error;
  const host = hintHost(error);
  if (code !== 'site_address_mismatch' || !host) return null;
  return actions(
    actionButton(app, 'wizard.site.use_suggestion', {
      id: 'use-suggestion',
      kind: 'primary',
      parameters: { host },
      onclick: () => previewSuggestedAddress(app, hint),
    }),
  );
}

function codeField(app: App) {
  const format = () => {
    const caret = formatCodeInput(field.value.slice(0, field.selectionEnd ?? undefined)).length;
    field.value = formatCodeInput(field.value);
    field.setSelectionRange(caret, caret);
    edit(app, { code: field.value });
  };
  // Left to the browser, the length limit would cut a code that was copied with blanks around it.
  const onpaste = (event: ClipboardEvent) => {
    event.preventDefault();
    const pasted = event.clipboardData?.getData('text') ?? '';
    field.setRangeText(pasted, field.selectionStart ?? 0, field.selectionEnd ?? 0, 'end');
    format();
  };
  const field = textField('code', format, {
    required: true,
    autocomplete: 'off',
    spellcheck: 'false',
    inputmode: 'text',
    maxlength: exampleCode.length,
    placeholder: exampleCode,
    value: app.state.wizard.code,
    'aria-describedby': 'code-help',
    onpaste,
  });
  return field;
}

export function pairingForm(app: App) {
  const { lang, wizard } = app.state;
  const { error } = wizard;
  const code = codeField(app);
  const site = textField('site', (value) => edit(app, { site: value }), {
    required: true,
    autocomplete: 'url',
    spellcheck: 'false',
    inputmode: 'url',
    placeholder: app.uiText('wizard.site.placeholder'),
    value: wizard.site,
  });
  return form(
    () => previewPairing(app, site.value, code.value),
    { novalidate: true },
    fieldLabel('site', app.uiText('wizard.site.label')),
    site,
    fieldLabel('code', app.uiText('wizard.code.label')),
    code,
    el('p', { id: 'code-help', className: 'detail' }, app.uiText('wizard.code.help')),
    error && noticeLine({ tone: 'warn', text: commandErrorText(lang, error) }),
    error && suggestion(app, error),
    actions(button(app.uiText('wizard.next'), { id: 'next', kind: 'primary', type: 'submit' })),
  );
}
