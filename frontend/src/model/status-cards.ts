// Puts the connector's status into words.
import type { OllamaState, SiteLinkState, TunnelState, UiStatus } from '../bridge/records';
import type { Language } from '../i18n/languages';
import { errorText, translate } from '../i18n/translate';
import { enabledModels, isOllamaRunning, isSitePaired, siteLinkOf } from './status';

export type Tone = 'ok' | 'busy' | 'warn' | 'off';

export interface StatusCard {
  id: string;
  title: string;
  tone: Tone;
  value: string;
  detail?: string;
}

const siteLinkTones: Record<SiteLinkState, Tone> = {
  not_paired: 'off',
  pairing: 'busy',
  connected: 'ok',
  offline: 'warn',
  revoked: 'off',
};

const tunnelTones: Record<TunnelState, Tone> = {
  connected: 'ok',
  connecting: 'busy',
  disconnected: 'warn',
  disabled: 'ok',
};

export function modelCountText(lang: Language, status: UiStatus): string {
  const count = enabledModels(status).length;
  if (count === 0) return translate(lang, 'models.none');
  return translate(lang, count === 1 ? 'models.one' : 'models.count', { count });
}

export function ollamaHint(lang: Language, state: OllamaState): string {
  return state === 'running' ? '' : translate(lang, `ollama.hint.${state}`);
}

export function ollamaCard(lang: Language, status: UiStatus): StatusCard {
  const { status: state, version } = status.ollama;
  const running = isOllamaRunning(status);
  return {
    id: 'ollama',
    title: translate(lang, 'ollama.title'),
    tone: running ? 'ok' : 'off',
    value: translate(lang, `ollama.${state}`),
    detail:
      running && version ? translate(lang, 'ollama.version', { version }) : ollamaHint(lang, state),
  };
}

function modelsCard(lang: Language, status: UiStatus): StatusCard {
  const card = { id: 'models', title: translate(lang, 'models.title') };
  const [first, second] = enabledModels(status);
  if (!first) {
    const none = modelCountText(lang, status);
    return { ...card, tone: 'warn', value: none, detail: none };
  }
  const detail = second && translate(lang, 'models.more');
  return { ...card, tone: 'ok', value: first.name, detail };
}

function siteErrorDetail(lang: Language, { site }: UiStatus): string {
  if (!site?.last_error) return '';
  const error = errorText(lang, site.last_error);
  const seconds = site.next_retry_in_secs;
  return seconds ? `${error} ${translate(lang, 'wp.retry_in', { seconds })}` : error;
}

function siteCard(lang: Language, status: UiStatus): StatusCard {
  const { site } = status;
  const link = siteLinkOf(status);
  const details = [
    site?.name || site?.host,
    isSitePaired(status) && translate(lang, site?.e2e ? 'wp.e2e' : 'wp.no_e2e'),
    siteErrorDetail(lang, status),
  ];
  return {
    id: 'wordpress',
    title: translate(lang, 'wp.title'),
    tone: siteLinkTones[link],
    value: translate(lang, `wp.${link}`),
    detail: details.filter(Boolean).join(' – '),
  };
}

function tunnelCard(lang: Language, { tunnel }: UiStatus): StatusCard {
  return {
    id: 'tunnel',
    title: translate(lang, 'tunnel.title'),
    tone: tunnelTones[tunnel.status],
    value: translate(lang, `tunnel.${tunnel.status}`),
    detail: tunnel.last_error ? errorText(lang, tunnel.last_error) : '',
  };
}

function loadCard(lang: Language, { load: { active, queued } }: UiStatus): StatusCard {
  return {
    id: 'load',
    title: translate(lang, 'load.title'),
    tone: active > 0 ? 'busy' : 'ok',
    value: translate(lang, 'load.value', { active, queued }),
  };
}

export function statusCards(lang: Language, status: UiStatus): StatusCard[] {
  const cards = [ollamaCard, modelsCard, siteCard];
  if (isSitePaired(status)) cards.push(tunnelCard, loadCard);
  return cards.map((card) => card(lang, status));
}
