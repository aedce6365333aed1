// The choice of a recipe and of its weight files.
import type { Recipe, WeightRole } from '../../bridge/records';
import { buildElement as el, classes } from '../../dom/element';
import { recipeName, roleName } from '../../i18n/image-names';
import { finderText, panelText, type TextKey } from '../../i18n/translate';
import { fileName, recipeRoles } from '../../model/weights';
import { fieldLabel, select, textField } from '../controls';
import { iconSvg } from '../icon';
import type { ImageSetupPanel } from './panel';
import { fold, operationButton, panelHeading } from './parts';

const recipes: Recipe[] = ['sd1_checkpoint_v1', 'z_image_turbo_v1'];

const recipeLimitKeys: Record<Recipe, TextKey> = {
  sd1_checkpoint_v1: 'images.limits',
  z_image_turbo_v1: 'zimages.limits',
};

function finderButton(panel: ImageSetupPanel) {
  return el(
    'button',
    {
      id: 'image-model-search',
      type: 'button',
      className: 'model-search-launch',
      disabled: panel.busy,
      onclick: () => panel.modelPicker.open(panel.recipe, panel.files),
    },
    iconSvg('folder'),
    finderText(panel.language(), 'action'),
  );
}

function weightRow(panel: ImageSetupPanel, role: WeightRole) {
  const lang = panel.language();
  const path = panel.files[role] ?? '';
  const id = `image-weight-${role}`;
  return el(
    'div',
    classes('image-weight-row', path && 'is-selected'),
    el('span', 'image-file-icon', iconSvg(path ? 'check' : 'folder')),
    el(
      'div',
      'image-weight-copy',
      el('strong', { id: `${id}-name` }, roleName(lang, role)),
      el('span', { title: path }, fileName(path) || panelText(lang, 'empty')),
    ),
    operationButton(panel, panelText(lang, path ? 'selection' : 'choose'), {
      id,
      'aria-describedby': `${id}-name`,
      run: () => panel.chooseFile(role),
    }),
  );
}

function advancedSettings(panel: ImageSetupPanel) {
  return fold(
    panel,
    'advanced',
    panel.text('images.advanced'),
    fieldLabel('image-endpoint', panel.text('images.endpoint')),
    textField('image-endpoint', (value) => (panel.endpoint = value), {
      value: panel.endpoint,
      spellcheck: 'false',
      disabled: panel.busy,
    }),
  );
}

export function modelSection(panel: ImageSetupPanel) {
  const lang = panel.language();
  const { recipe } = panel;
  return el(
    'section',
    'image-panel image-setup',
    panelHeading('sparkles', panelText(lang, 'model')),
    fieldLabel('image-recipe', panel.text('zimages.recipe')),
    select({
      id: 'image-recipe',
      choices: recipes.map((value) => ({ value, label: recipeName(lang, value) })),
      value: recipe,
      disabled: panel.busy,
      onChange: (value) => panel.chooseRecipe(value),
    }),
    el('p', 'image-caption', panel.text(recipeLimitKeys[recipe])),
    finderButton(panel),
    el('div', 'image-weight-list', ...recipeRoles(recipe).map((role) => weightRow(panel, role))),
    advancedSettings(panel),
  );
}
