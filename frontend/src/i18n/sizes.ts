// File sizes in words.
import type { Language } from './languages';

const mebibyte = 1024 ** 2;
const gibibyte = 1024 ** 3;

/** In decimal units with a point, as Ollama lists its models. */
export function formatModelSize(bytes: number): string {
  if (bytes <= 0) return '';
  return bytes >= 1e9 ? `${(bytes / 1e9).toFixed(1)} GB` : `${Math.round(bytes / 1e6)} MB`;
}

export function formatWeightSize(bytes: number, lang: Language): string {
  return bytes >= gibibyte
    ? `${(bytes / gibibyte).toLocaleString(lang, { maximumFractionDigits: 1 })} GiB`
    : `${(bytes / mebibyte).toLocaleString(lang, { maximumFractionDigits: 0 })} MiB`;
}
