// What the connector's status means.
import type { CheckReport, ModelStatus, SiteLinkState, UiStatus } from '../bridge/records';

export function siteLinkOf(status: UiStatus): SiteLinkState {
  return status.site?.link ?? 'not_paired';
}

export function isSitePaired(status: UiStatus): boolean {
  return ['connected', 'pairing', 'offline'].includes(siteLinkOf(status));
}

/** A site, even a revoked one, fixes the connection type. */
export function isConnectionLocked(status: UiStatus): boolean {
  return siteLinkOf(status) !== 'not_paired';
}

/**
 * The site for which images can be approved: they travel end-to-end encrypted only. Unlike the
 * status, the image commands name a site with its port, unless that is the usual one.
 */
export function imageHostOf({ site }: UiStatus): string | null {
  if (!site?.e2e) return null;
  const port = URL.canParse(site.site_url) && new URL(site.site_url).port;
  return port ? `${site.host}:${port}` : site.host;
}

export function isOllamaRunning(status: UiStatus): boolean {
  return status.ollama.status === 'running';
}

export function enabledModels(status: UiStatus): ModelStatus[] {
  return status.models.filter((model) => model.enabled);
}

export function reportHealthy({ ollama, wordpress }: CheckReport): boolean {
  return ollama === 'running' && (wordpress === null || 'Ok' in wordpress);
}
