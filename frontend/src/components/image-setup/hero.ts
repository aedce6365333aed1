// The top of the image set-up: the approved model, its state, and what to do when it needs a review.
import type { ImageRecipeLimits, ImageState } from '../../bridge/records';
import { buildElement as el } from '../../dom/element';
import { imageReviewText } from '../../i18n/image-failure-text';
import { recipeName } from '../../i18n/image-names';
import type { Language } from '../../i18n/languages';
import { imageStoreText, panelText } from '../../i18n/translate';
import { actions, notice } from '../controls';
import { iconSvg } from '../icon';
import type { ImageSetupPanel } from './panel';
import { factList, operationButton, tinted } from './parts';

const stateLooks = {
  off: { className: 'setup', badge: 'setup', intro: 'images.ready' },
  checking: { className: 'busy', badge: 'checking_models', intro: 'images.ready' },
  needs_review: { className: 'review', badge: 'review', intro: 'images.needs_review' },
  busy: { className: 'busy', badge: 'busy', intro: 'images.busy' },
  ready: { className: 'ready', badge: 'ready', intro: 'images.ready' },
} as const;

function title(panel: ImageSetupPanel): string {
  const recipe = panel.current?.recipe?.recipe ?? (panel.hasModel ? 'sd1_checkpoint_v1' : null);
  return recipe ? recipeName(panel.language(), recipe) : panel.text('images.title');
}

function intro(panel: ImageSetupPanel, state: ImageState): string {
  if (state === 'checking') return panelText(panel.language(), 'image_startup_hint');
  return panel.text(panel.hasModel ? stateLooks[state].intro : 'images.intro');
}

function metrics(lang: Language, limits: ImageRecipeLimits) {
  return factList('image-metrics', [
    [panelText(lang, 'max_size'), `${limits.max_edge.toLocaleString(lang)} px`],
    [panelText(lang, 'grid'), `${limits.size_multiple} px`],
    [panelText(lang, 'steps'), String(limits.default_steps)],
  ]);
}

export function hero(panel: ImageSetupPanel) {
  const lang = panel.language();
  const { state = 'off', recipe } = panel.current ?? {};
  const look = stateLooks[state];
  const changeModel = operationButton(panel, panel.text('maintenance.change'), {
    id: 'image-model-change',
    className: 'btn btn-secondary image-model-change',
    run: () => panel.changeModelAfresh(),
  });
  return el(
    'section',
    `image-hero is-${look.className}`,
    el(
      'div',
      'image-hero-top',
      el('span', 'image-app-icon', iconSvg('image')),
      el(
        'div',
        'image-hero-copy',
        el('p', 'image-eyebrow', panelText(lang, 'local')),
        el('h2', {}, title(panel)),
        el('p', 'image-host', panel.host()),
      ),
      el(
        'span',
        { className: `image-state state-${look.className}`, role: 'status' },
        el('span', 'image-state-dot'),
        panelText(lang, look.badge),
      ),
    ),
    el('p', 'image-intro', intro(panel, state)),
    recipe && metrics(lang, recipe),
    !panel.isChoosingModel && panel.maintenance?.can_switch && changeModel,
  );
}

export function reviewBlock(panel: ImageSetupPanel, reason: string | null) {
  const lang = panel.language();
  const { maintenance } = panel;
  const openMaintenance = operationButton(panel, panel.text('maintenance.title'), {
    id: 'image-open-maintenance',
    run: () => void panel.openFolds.add('maintenance'),
    afterwards: () => document.getElementById('image-maintenance')?.scrollIntoView(),
  });
  const recheck = operationButton(panel, imageStoreText(lang, 'recheck'), {
    id: 'image-recheck',
    run: () => panel.recheck(),
  });
  return el(
    'div',
    'image-review',
    tinted(notice('warn', imageReviewText(lang, reason), 'alert')),
    actions(
      maintenance?.needs_recovery && openMaintenance,
      reason !== 'image_model_changed' && !maintenance?.can_switch && recheck,
    ),
  );
}
