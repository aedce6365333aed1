// The plug-ins that may make images, and the form that allows another.
import type { ImageGrantSummary } from '../../bridge/records';
import { buildElement as el } from '../../dom/element';
import { focusElement } from '../../dom/focus';
import type { Language } from '../../i18n/languages';
import { imageStoreText, panelText } from '../../i18n/translate';
import { imageProducts, productBadge, productName, unlimitedExpiry } from '../../model/approval';
import { dateOf } from '../../model/time';
import { fieldLabel, ornament, select } from '../controls';
import type { ImageSetupPanel } from './panel';
import { fold, operationButton, panelHeading } from './parts';

const untilRevoked = 0;
const lifetimesInDays = [1, 7, 30, untilRevoked];

function validity(lang: Language, expiresAt: number): string {
  if (expiresAt === unlimitedExpiry) return imageStoreText(lang, 'unlimited');
  const format = { day: 'numeric', month: 'short', year: 'numeric' } as const;
  return `${panelText(lang, 'until')} ${dateOf(expiresAt).toLocaleDateString(lang, format)}`;
}

function grantRow(panel: ImageSetupPanel, grant: ImageGrantSummary) {
  const id = `image-revoke-${grant.grant}`;
  return el(
    'div',
    'image-grant',
    ornament('image-product-icon', productBadge(grant.product)),
    el(
      'div',
      'image-grant-copy',
      el('strong', { id: `${id}-name` }, productName(grant.product)),
      el('span', {}, validity(panel.language(), grant.expires_at)),
    ),
    operationButton(panel, panel.text('images.revoke'), {
      id,
      kind: 'link',
      'aria-describedby': `${id}-name`,
      run: () => panel.revoke(grant),
    }),
  );
}

function productField(panel: ImageSetupPanel) {
  return el(
    'div',
    {},
    fieldLabel('image-product', panel.text('images.product')),
    select<string>({
      id: 'image-product',
      choices: imageProducts.map(({ key, name }) => ({ value: key, label: name })),
      value: panel.product,
      disabled: panel.busy,
      onChange: (product) => (panel.product = product),
    }),
  );
}

function lifetimeField(panel: ImageSetupPanel) {
  const lang = panel.language();
  const labelOf = (days: number) =>
    days === untilRevoked ? imageStoreText(lang, 'unlimited') : String(days);
  return el(
    'div',
    {},
    fieldLabel('image-days', imageStoreText(lang, 'lifetime')),
    select({
      id: 'image-days',
      choices: lifetimesInDays.map((value) => ({ value, label: labelOf(value) })),
      value: panel.days,
      disabled: panel.busy,
      onChange: (days) => (panel.days = days),
    }),
  );
}

function grantForm(panel: ImageSetupPanel) {
  return el(
    'div',
    'image-grant-form',
    el('div', 'image-field-grid', productField(panel), lifetimeField(panel)),
    operationButton(panel, panel.text('images.check'), {
      id: 'image-check',
      kind: 'primary',
      disabled: !panel.canCheck,
      run: () => panel.requestPreview(),
      afterwards: () => focusElement('image-confirm-title'),
    }),
  );
}

export function grantsSection(panel: ImageSetupPanel) {
  const lang = panel.language();
  const grants = panel.current?.grants ?? [];
  const count = el('span', 'image-count', String(grants.length));
  const form = grantForm(panel);
  return el(
    'section',
    'image-panel',
    panelHeading('shield', panelText(lang, 'approvals'), count),
    ...grants.map((grant) => grantRow(panel, grant)),
    grants.length > 0 ? fold(panel, 'grants', panelText(lang, 'allow'), form) : form,
  );
}
