// The languages that the page speaks, in the order in which the settings offer them.

export const supportedLanguages = [
  { code: 'de', name: 'Deutsch' },
  { code: 'en', name: 'English' },
  { code: 'cs', name: 'Čeština' },
  { code: 'es', name: 'Español' },
  { code: 'fr', name: 'Français' },
  { code: 'it', name: 'Italiano' },
  { code: 'nl', name: 'Nederlands' },
  { code: 'pl', name: 'Polski' },
  { code: 'pt', name: 'Português' },
  { code: 'ru', name: 'Русский' },
  { code: 'tr', name: 'Türkçe' },
] as const;

export type Language = (typeof supportedLanguages)[number]['code'];

/** Maps a tag such as "de-AT" or "en.UTF-8" onto a supported language, else onto English. */
export function pickLanguage(tag?: string | null): Language {
  const [primary] = (tag ?? '').toLowerCase().split(/[-_.]/);
  return supportedLanguages.find(({ code }) => code === primary)?.code ?? 'en';
}
