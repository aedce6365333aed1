// The switches that decide which of Ollama's models the site may use.
import type { App } from '../app/app';
import type { ModelStatus } from '../bridge/records';
import { buildElement as el } from '../dom/element';
import { formatModelSize } from '../i18n/sizes';
import { modelCountText } from '../model/status-cards';
import { checkBox, disclosure, fieldLabel } from './controls';
import { actionButton } from './view-parts';

/** Names such as "a.b" and "a-b" give the same stem. No stem holds "_", so a suffix is safe. */
function modelIds(): (name: string) => string {
  const uses = new Map<string, number>();
  return (name) => {
    const stem = `model-${name.replace(/[^A-Za-z0-9]/g, '-')}`;
    const use = (uses.get(stem) ?? 0) + 1;
    uses.set(stem, use);
    return use === 1 ? stem : `${stem}_${use}`;
  };
}

function modelSwitch(app: App, model: ModelStatus, id: string) {
  const facts = [model.parameter_size, model.quantization, formatModelSize(model.size_bytes)];
  const onChange = (enabled: boolean) =>
    app.runBusy(() => app.api.setModelEnabled(model.name, enabled));
  return el(
    'li',
    {},
    checkBox(id, onChange, { checked: model.enabled, disabled: app.state.busy }),
    fieldLabel(
      id,
      el('span', 'model-name', model.name),
      el('span', 'model-meta', facts.filter(Boolean).join(' · ')),
    ),
  );
}

export function modelList(app: App) {
  const { state } = app;
  const { lang, status } = state;
  const idOf = modelIds();
  const switches = status.models.map((model) => modelSwitch(app, model, idOf(model.name)));
  return disclosure(
    {
      id: 'models',
      className: 'models',
      summary: `${app.uiText('models.manage')} (${modelCountText(lang, status)})`,
      open: state.modelsOpen,
      onToggle: (open) => (state.modelsOpen = open),
    },
    el('p', 'detail', app.uiText('models.enabled')),
    el('ul', 'model-list', ...switches),
    actionButton(app, 'models.refresh', {
      id: 'refresh-models',
      onclick: () => app.runBusy(() => app.api.refreshModels()),
    }),
  );
}
