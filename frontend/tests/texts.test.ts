import { describe, expect, test } from 'vitest';
import { commandErrorText } from '../src/i18n/command-error-text.ts';
import { imageFailureText } from '../src/i18n/image-failure-text.ts';
import { type Language, pickLanguage, supportedLanguages } from '../src/i18n/languages.ts';
import { formatModelSize, formatWeightSize } from '../src/i18n/sizes.ts';
import { errorText, texts, translate } from '../src/i18n/translate.ts';

const languages = supportedLanguages.map(({ code }) => code);
const generic = texts.en.dictionary['error.generic'];

function allTexts(lang: Language): Map<string, string> {
  const tables = Object.entries(texts[lang]);
  return new Map(
    tables.flatMap(([table, entries]) =>
      Object.entries(entries).map(([key, text]) => [`${table}/${key}`, text] as const),
    ),
  );
}

describe.each(languages)('the language %s', (lang) => {
  test('keeps every placeholder, and the cloud domain', () => {
    const fixedParts = (of: Language) =>
      [...allTexts(of)].map(([key, text]) => ({
        key,
        placeholders: text.match(/\{\w+\}/g)?.sort(),
        domain: text.includes(BRISAL_CLOUD_DOMAIN),
      }));
    expect(fixedParts(lang)).toEqual(fixedParts('de'));
  });

  test('shares no sentence with another language', () => {
    const others = languages.filter((other) => other !== lang);
    const foreign = new Set(others.flatMap((other) => [...allTexts(other).values()]));
    const sentences = [...allTexts(lang).values()].filter((text) => text.length > 40);
    expect(sentences.filter((text) => foreign.has(text))).toEqual([]);
  });
});

test.each([
  ['de-AT', 'de'],
  ['PT_br', 'pt'],
  ['fr.UTF-8', 'fr'],
  ['zh-CN', 'en'],
  ['deutsch', 'en'],
  [' de', 'en'],
  [undefined, 'en'],
])('the tag "%s" selects %s', (tag, lang) => expect(pickLanguage(tag)).toBe(lang));

test('a value is inserted as it stands, and a placeholder without one stays', () => {
  expect(translate('en', 'load.value', { active: '{queued} $&', queued: 0 })).toBe(
    '{queued} $& running · 0 waiting',
  );
  expect(translate('en', 'wizard.site.use_suggestion')).toBe('Use {host}');
});

test.each([
  ['generic', generic],
  ['new_code_7', `${generic} (new_code_7)`],
  ['a'.repeat(64), `${generic} (${'a'.repeat(64)})`],
  ['a'.repeat(65), generic],
  ['Call 555-0100', generic],
  ['', generic],
  [null, generic],
])('an unknown error code is shown only if it looks like one: %s', (code, text) => {
  expect(errorText('en', code)).toBe(text);
});

test.each([
  ['https://www.example.org:8443/blog/', 'reports www.example.org:8443 as'],
  ['no address', 'reports  as'],
])('a mismatch names the host of the hint %s', (hint, text) => {
  const error = { code: 'site_address_mismatch', message: '', hint };
  expect(commandErrorText('en', error)).toContain(text);
});

describe('a failed image check', () => {
  const code = 'image_approval_check_failed';
  const detail = { stage: 'comfyui', reason: 'http', cause: 'image_backend_unconfirmed' };
  const explain = (changes: object) =>
    imageFailureText('en', { code, image_check: { ...changes, ...detail, ...changes } });

  test('is explained, with its details in a fixed order', () => {
    expect(explain({ http_status: 599, field: 'seed', node: 'KSampler' })).toBe(
      'ComfyUI returned an HTTP error during the metadata check.\nDiagnostics: stage=comfyui · ' +
        'reason=http · cause=image_backend_unconfirmed · node=KSampler · field=seed · HTTP=599',
    );
    expect(explain({ reason: 'invalid', stage: 'file_vae' })).toMatch(/^A selected file/);
    expect(explain({ reason: 'invalid', stage: 'local_state' })).toMatch(/^The local pairing/);
  });

  test.each([
    { node: 'Call 555-0100' },
    { node: null },
    { stage: undefined },
    { http_status: 600 },
    { http_status: 404.5 },
    { http_status: '404' },
    { path: 'C:\\Users' },
  ])('shows nothing of a detail with %o', (changes) => {
    expect(explain(changes)).toBe(`${generic} (${code})`);
  });
});

test('sizes change their unit at the right point', () => {
  const modelSizes = [0, 400_000, 999_999_999, 1e9, 4.92e9].map(formatModelSize);
  expect(modelSizes).toEqual(['', '0 MB', '1000 MB', '1.0 GB', '4.9 GB']);
  const weightSizes = [2 ** 30 - 1, 2 ** 30, 12.32e9].map((size) => formatWeightSize(size, 'de'));
  expect(weightSizes).toEqual(['1.024 MiB', '1 GiB', '11,5 GiB']);
});
