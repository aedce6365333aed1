// The model finder's modal dialog.
import type { WeightFile, WeightRole } from '../../bridge/records';
import { buildElement as el, type Child, classes } from '../../dom/element';
import { trapTab } from '../../dom/focus';
import { roleName } from '../../i18n/image-names';
import { formatWeightSize } from '../../i18n/sizes';
import { finderText } from '../../i18n/translate';
import { filesForRole, recipeRoles } from '../../model/weights';
import { button, notice, ornament } from '../controls';
import type { ModelFinder } from './finder';

const roleGlyphs: Record<WeightRole, string> = {
  checkpoint: '◇',
  diffusion: '◈',
  text_encoder: 'Aa',
  vae: '◉',
};

function header(finder: ModelFinder) {
  const lang = finder.language();
  return el(
    'header',
    'model-picker-header',
    el(
      'div',
      {},
      el('p', 'model-picker-kicker', finderText(lang, 'kicker')),
      el('h2', { id: 'image-model-title' }, finderText(lang, 'title')),
      el('p', { id: 'image-model-intro' }, finderText(lang, 'intro')),
    ),
    button('×', {
      id: 'image-model-close',
      className: 'model-picker-close',
      'aria-label': finderText(lang, 'close'),
      onclick: () => finder.dismiss(),
    }),
  );
}

function roleTab(finder: ModelFinder, role: WeightRole, index: number) {
  const active = role === finder.role;
  const picked = Boolean(finder.selected[role]);
  return el(
    'button',
    {
      id: `image-model-role-${role}`,
      type: 'button',
      className: classes('model-picker-tab', active && 'is-active', picked && 'is-picked'),
      'aria-pressed': String(active),
      onclick: () => finder.showRole(role),
    },
    ornament('model-picker-step', picked ? '✓' : String(index + 1)),
    roleName(finder.language(), role),
    el('span', 'model-picker-count', String(filesForRole(finder.files, role).length)),
  );
}

function fileCard(finder: ModelFinder, file: WeightFile, index: number) {
  const { role } = finder;
  const lang = finder.language();
  const chosen = finder.selected[role] === file.path;
  const suggested = file.suggested && finder.recipe === 'z_image_turbo_v1';
  return el(
    'label',
    classes('model-file-card', chosen && 'is-selected'),
    el('input', {
      id: `image-model-file-${role}-${index}`,
      type: 'radio',
      name: `image-model-${role}`,
      value: file.path,
      checked: chosen,
      onchange: () => finder.choose(file.path),
    }),
    ornament('model-file-icon', roleGlyphs[role]),
    el(
      'span',
      'model-file-copy',
      el('strong', {}, file.name),
      el('span', 'model-file-path', file.location),
      el(
        'span',
        'model-file-tags',
        el('span', {}, formatWeightSize(file.bytes, lang)),
        el('span', {}, finderText(lang, chosen ? 'selected' : 'pending')),
      ),
      suggested && el('span', 'model-file-suggested', finderText(lang, 'suggested')),
    ),
  );
}

function fileList(finder: ModelFinder, emptyText: string) {
  const files = filesForRole(finder.files, finder.role);
  if (files.length === 0) {
    return el(
      'div',
      'model-picker-empty',
      ornament('model-empty-icon', '◇'),
      el('p', {}, emptyText),
    );
  }
  return el(
    'div',
    {
      className: 'model-picker-files',
      role: 'radiogroup',
      'aria-labelledby': 'model-role-heading',
    },
    ...files.map((file, index) => fileCard(finder, file, index)),
  );
}

function searchOutcome(finder: ModelFinder): Child[] {
  const lang = finder.language();
  if (finder.busy) {
    const line = { className: 'model-picker-loading', role: 'status' };
    return [el('div', line, ornament('model-search-spinner'), finderText(lang, 'searching'))];
  }
  if (finder.failed) return [notice('warn', finderText(lang, 'unavailable'), 'status')];

  const usable = recipeRoles(finder.recipe).flatMap((role) => filesForRole(finder.files, role));
  const count = new Set(usable).size;
  const incomplete = Boolean(finder.result?.limited || finder.result?.unreadable);
  return [
    el(
      'div',
      { className: 'model-picker-summary', role: 'status' },
      el('strong', {}, finderText(lang, 'found', { count })),
      el('span', {}, finderText(lang, 'local')),
    ),
    incomplete && el('p', 'model-picker-note', finderText(lang, 'limited')),
    el(
      'h3',
      { id: 'model-role-heading', className: 'model-picker-role-heading' },
      roleName(lang, finder.role),
    ),
    fileList(finder, finderText(lang, count > 0 ? 'emptyRole' : 'empty')),
  ];
}

function tools(finder: ModelFinder) {
  const lang = finder.language();
  return el(
    'div',
    'model-picker-tools',
    button(finderText(lang, 'otherFolder'), {
      id: 'image-model-folder',
      disabled: finder.busy,
      onclick: () => finder.searchAnotherFolder(),
    }),
    button(finderText(lang, 'retry'), {
      id: 'image-model-retry',
      className: 'model-picker-retry',
      disabled: finder.busy,
      onclick: () => finder.search(),
    }),
  );
}

function footer(finder: ModelFinder, progress: string) {
  const lang = finder.language();
  const note = el('p', {}, finderText(lang, 'footer'));
  return el(
    'footer',
    'model-picker-footer',
    el('div', {}, el('strong', 'model-picker-progress', progress), note),
    button(finderText(lang, 'apply'), {
      id: 'image-model-use',
      kind: 'primary',
      disabled: !finder.canApply,
      onclick: () => finder.apply(),
    }),
  );
}

function makeModal(dialog: HTMLElement, dismiss: () => void): void {
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Tab') trapTab(event, dialog);
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    dismiss();
  });
  requestAnimationFrame(() => {
    if (!dialog.isConnected || dialog.contains(document.activeElement)) return;
    document.getElementById('image-model-close')?.focus({ preventScroll: true });
  });
}

export function finderDialog(finder: ModelFinder) {
  const roles = recipeRoles(finder.recipe);
  const progress = finderText(finder.language(), 'selectedCount', {
    selected: roles.filter((role) => finder.selected[role]).length,
    total: roles.length,
  });
  const dialog = el(
    'section',
    {
      id: 'image-model-dialog',
      className: 'model-picker',
      role: 'dialog',
      tabindex: -1,
      'aria-modal': 'true',
      'aria-labelledby': 'image-model-title',
      'aria-describedby': 'image-model-intro',
    },
    header(finder),
    el(
      'div',
      { className: 'model-picker-tabs', role: 'group', 'aria-label': progress },
      ...roles.map((role, index) => roleTab(finder, role, index)),
    ),
    el(
      'div',
      { id: 'image-model-list', className: 'model-picker-body', 'data-scroll': finder.role },
      ...searchOutcome(finder),
    ),
    tools(finder),
    footer(finder, progress),
  );
  makeModal(dialog, () => finder.dismiss());
  return el('div', 'model-picker-backdrop', dialog);
}
