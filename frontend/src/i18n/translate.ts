// Looks texts up by language and key.
import type { Language } from './languages';
import { cs } from './texts/cs';
import { de, type Texts } from './texts/de';
import { en } from './texts/en';
import { es } from './texts/es';
import { fr } from './texts/fr';
import { it } from './texts/it';
import { nl } from './texts/nl';
import { pl } from './texts/pl';
import { pt } from './texts/pt';
import { ru } from './texts/ru';
import { tr } from './texts/tr';

export type TextKey = keyof Texts['dictionary'];
export type TextParameters = Record<string, string | number>;

export const texts: Record<Language, Texts> = { de, en, cs, es, fr, it, nl, pl, pt, ru, tr };

/** One pass, so that an inserted value is never taken for a placeholder. */
function fill(text: string, parameters: TextParameters = {}): string {
  return text.replace(/\{(\w+)\}/g, (placeholder, name: string) =>
    Object.hasOwn(parameters, name) ? String(parameters[name]) : placeholder,
  );
}

/** The fallbacks serve keys made from a state word that a newer core may send. */
export function translate(lang: Language, key: TextKey, parameters?: TextParameters): string {
  return fill(texts[lang].dictionary[key] ?? de.dictionary[key] ?? key, parameters);
}

function isTextKey(key: string): key is TextKey {
  return Object.hasOwn(de.dictionary, key);
}

/** A site chooses its own error codes, so an unknown one is shown only if it looks like a code. */
export function errorText(
  lang: Language,
  code?: string | null,
  parameters?: TextParameters,
): string {
  const key = `error.${code}`;
  if (isTextKey(key)) return translate(lang, key, parameters);
  const generic = translate(lang, 'error.generic');
  return code && /^[a-z0-9_]{1,64}$/.test(code) ? `${generic} (${code})` : generic;
}

export function panelText(lang: Language, key: keyof Texts['panel']): string {
  return texts[lang].panel[key];
}

export function imageStoreText(lang: Language, key: keyof Texts['imageStore']): string {
  return texts[lang].imageStore[key];
}

export function finderText(
  lang: Language,
  key: keyof Texts['finder'],
  parameters?: TextParameters,
): string {
  return fill(texts[lang].finder[key], parameters);
}
