// Shows exactly what an approval would allow, and takes the user's consent to it.
import type { ApprovalPreview, PreviewWeight } from '../../bridge/records';
import { buildElement as el } from '../../dom/element';
import { focusElement } from '../../dom/focus';
import { recipeName, roleName } from '../../i18n/image-names';
import { imageStoreText, panelText } from '../../i18n/translate';
import { productName, unlimitedExpiry } from '../../model/approval';
import { dateOf } from '../../model/time';
import { notice } from '../controls';
import { iconSvg } from '../icon';
import type { ImageSetupPanel } from './panel';
import { consent, factList, fold, operationButton } from './parts';

function heading(panel: ImageSetupPanel, { product }: ApprovalPreview) {
  return el(
    'div',
    'image-confirm-heading',
    el('span', 'image-app-icon', iconSvg('shield')),
    el(
      'div',
      {},
      el('p', 'image-eyebrow', panelText(panel.language(), 'review_title')),
      el('h2', { id: 'image-confirm-title', tabindex: -1 }, productName(product)),
    ),
  );
}

function facts(panel: ImageSetupPanel, { host, recipe, expires_at }: ApprovalPreview) {
  const lang = panel.language();
  const expiry =
    expires_at === unlimitedExpiry
      ? imageStoreText(lang, 'unlimited')
      : dateOf(expires_at).toLocaleString(lang);
  return factList('image-confirm-meta', [
    [panel.text('images.host'), host],
    [panelText(lang, 'model'), recipeName(lang, recipe.recipe)],
    [panelText(lang, 'until'), expiry],
  ]);
}

function weightsOf({ weights, checkpoint, weights_sha256 }: ApprovalPreview): PreviewWeight[] {
  return weights ?? [{ role: 'checkpoint', file: checkpoint, sha256: weights_sha256 }];
}

function confirmedFile(panel: ImageSetupPanel, { role, file, sha256 }: PreviewWeight) {
  return el(
    'div',
    'image-confirm-file',
    el('div', {}, iconSvg('check'), el('strong', {}, roleName(panel.language(), role))),
    el('p', {}, file),
    el('span', 'image-caption', panel.text('images.hash')),
    el('code', 'image-hash', sha256),
  );
}

function decision(panel: ImageSetupPanel) {
  return el(
    'div',
    'image-confirm-actions',
    operationButton(panel, panel.text('nav.back'), {
      id: 'image-back',
      run: () => panel.leavePreview(),
      afterwards: () => focusElement('image-check'),
    }),
    operationButton(panel, panel.text('images.confirm'), {
      id: 'image-confirm',
      kind: 'primary',
      disabled: !panel.canConfirm,
      run: () => panel.confirmPreview(),
    }),
  );
}

export function confirmationScreen(panel: ImageSetupPanel, preview: ApprovalPreview) {
  const lang = panel.language();
  const consentKey =
    preview.recipe.recipe === 'z_image_turbo_v1' ? 'zimages.consent' : 'images.consent';
  return el(
    'section',
    {
      className: 'image-panel image-confirmation',
      role: 'region',
      'aria-labelledby': 'image-confirm-title',
    },
    heading(panel, preview),
    facts(panel, preview),
    el('h3', 'image-section-caption', panelText(lang, 'files')),
    ...weightsOf(preview).map((weight) => confirmedFile(panel, weight)),
    fold(
      panel,
      'details',
      panelText(lang, 'details'),
      el('p', {}, panel.text('images.workflow')),
      el('code', 'image-hash', preview.workflow_revision),
    ),
    preview.replaces_model && notice('info', panel.text('maintenance.change_hint')),
    preview.adopts_pairing_metadata && el('p', 'image-caption', panel.text('images.adopts')),
    consent(panel, 'image-consent', 'acknowledged', panel.text(consentKey)),
    decision(panel),
  );
}
