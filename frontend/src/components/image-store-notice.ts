// Tells on the home view when the image store needs a review or has recovered by itself.
import type { LoadStatus } from '../bridge/records';
import { buildElement as el } from '../dom/element';
import { imageReviewText } from '../i18n/image-failure-text';
import type { Language } from '../i18n/languages';
import { imageStoreText, translate } from '../i18n/translate';
import { button } from './controls';

export function imageStoreNotice(lang: Language, load: LoadStatus, openImages: () => void) {
  const needsReview = load.image_check === 'needs_review';
  if (!needsReview && !load.image_store_reopened) return null;

  const title = translate(lang, 'images.title');
  const text = needsReview
    ? imageReviewText(lang, load.image_check_reason)
    : imageStoreText(lang, 'reopened');
  return el(
    'section',
    { className: `notice notice-${needsReview ? 'warn' : 'ok'}`, role: 'status' },
    el('strong', {}, title),
    el('p', {}, text),
    button(title, { id: 'open-images', onclick: openImages }),
  );
}
