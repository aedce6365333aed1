// Picks the screen of the image set-up: no site, the overview, or an approval to confirm.
import { buildElement as el, type Child } from '../../dom/element';
import { noticeLine, ornament } from '../controls';
import { iconSvg } from '../icon';
import { confirmationScreen } from './confirmation';
import { grantsSection } from './grants';
import { hero, reviewBlock } from './hero';
import { maintenanceSection } from './maintenance';
import { modelSection } from './model-section';
import type { ImageSetupPanel } from './panel';
import { tinted } from './parts';

function progressLine(panel: ImageSetupPanel) {
  const line = { className: 'image-progress', role: 'status' };
  return el('div', line, ornament('model-search-spinner'), panel.text('images.checking'));
}

function noSiteScreen(panel: ImageSetupPanel) {
  return el(
    'div',
    'image-empty-panel',
    iconSvg('shield'),
    el('h2', {}, panel.text('images.title')),
    el('p', {}, panel.text('images.no_site')),
  );
}

function screen(panel: ImageSetupPanel): Child[] {
  if (panel.host() === null) return [noSiteScreen(panel)];
  if (panel.preview) return [confirmationScreen(panel, panel.preview)];
  return [
    hero(panel),
    panel.current?.state === 'needs_review' && reviewBlock(panel, panel.current.review_reason),
    panel.isChoosingModel && modelSection(panel),
    grantsSection(panel),
    el('p', 'image-footnote', panel.text('images.revoke_hint')),
    maintenanceSection(panel),
  ];
}

export function imageSpace(panel: ImageSetupPanel) {
  return el(
    'section',
    { className: 'image-space', 'aria-busy': panel.busy && 'true' },
    panel.modelPicker.render(),
    panel.message && tinted(noticeLine(panel.message)),
    panel.busy && progressLine(panel),
    ...screen(panel),
  );
}
