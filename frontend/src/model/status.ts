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

/** The site for which images can be approved: they travel end-to-end encrypted only. */
export function imageHostOf(status: UiStatus): string | null {
  return status.site?.e2e ? status.site.host : null;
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
