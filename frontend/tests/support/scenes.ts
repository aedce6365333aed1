// Every screen of the page, and the way to it.
import type { Page } from 'playwright-core';
import type { MaintenanceJob, UiStatus } from '../../src/bridge/records.ts';
import { settled, type WindowOptions } from './browser.ts';
import {
  heldAnswer,
  pairedWith,
  pairingPreview,
  refuse,
  ScriptedShell,
  soundStore,
} from './scripted-shell.ts';

export interface Scene {
  /** Of the preview mode. */
  query?: string;
  /** For what the preview mode never shows. */
  shell?: () => ScriptedShell;
  /** What to click, or to choose in a list, one after the other. */
  steps?: (string | [list: string, value: string])[];
  /** Is there once the scene is complete. */
  ready: string;
}

const longName = 'anamewithoutanyplacetobreak'.repeat(2);

const troubled: Partial<UiStatus> = {
  ...pairedWith({ link: 'offline', host: `${longName}.example`, name: '', last_error: 'network' }),
  paused: true,
  ollama: { status: 'stopped', version: '' },
  load: { active: 1, queued: 2, image_check: 'needs_review' },
  cleanup_pending: true,
  update: { available: true, latest_version: '0.2.0', notes_url: null },
};

const jobs: MaintenanceJob[] = ['running', 'unknown'].map((state, index) => ({
  job: { id: `3f2a9c1${index}-0000`, revision: 1, state, expires_at: 0, outputs: 0 },
  product: 'quarry',
  holds_capacity: true,
}));

const failedCheck = refuse('image_approval_check_failed', {
  image_check: { stage: 'comfyui', reason: 'connect', cause: 'image_backend_unconfirmed' },
});

const withStatus = (status: Partial<UiStatus>, answers = {}) => {
  return () => new ScriptedShell(status, answers);
};
const confirming = (confirm_pairing: unknown) => {
  return withStatus({}, { pending_pairing: pairingPreview, confirm_pairing });
};

const imagesLoaded = '.image-space:not([aria-busy]) .image-hero';
const toImages = ['#nav-settings', '#open-images'];
const toFinder: Scene['steps'] = [['#image-recipe', 'z_image_turbo_v1'], '#image-model-search'];

export const scenes = {
  startup: { query: 'scene=startup', ready: '.startup-status' },
  'startup-images': { query: 'scene=startup&phase=images', ready: '.startup-status' },
  'startup-error': { query: 'scene=startup-error', ready: '#restart' },

  home: { steps: ['#models-summary'], ready: '#refresh-models' },
  'home-paired': { shell: withStatus(pairedWith()), ready: '#pause' },
  'home-troubled': { shell: withStatus(troubled), ready: '#pause' },

  settings: { steps: ['#nav-settings', '#connection-custom'], ready: '#custom-token' },
  'settings-unpair': {
    shell: withStatus(troubled),
    steps: ['#nav-settings', '#disconnect'],
    ready: '#disconnect-yes',
  },

  'wizard-ollama': {
    shell: withStatus({ ollama: { status: 'not_installed', version: '' } }),
    steps: ['#connect'],
    ready: '#skip-ollama',
  },
  'wizard-site': { steps: ['#connect'], ready: '#site' },
  'wizard-confirm': { shell: confirming(null), ready: '#confirm' },
  'wizard-working': {
    shell: confirming(heldAnswer().answer),
    steps: ['#confirm'],
    ready: '.working',
  },
  'wizard-done': { shell: confirming({ confirmed: true }), steps: ['#confirm'], ready: '#close' },
  'wizard-error': {
    shell: confirming(refuse('e2e_required')),
    steps: ['#confirm'],
    ready: '#retry',
  },
  'wizard-mismatch': {
    shell: confirming(refuse('site_address_mismatch', { hint: `https://${longName}.example/` })),
    steps: ['#confirm'],
    ready: '#use-suggestion',
  },

  images: { query: 'scene=images', ready: imagesLoaded },
  'images-setup': { query: 'scene=images-setup', ready: imagesLoaded },
  'images-checking': { query: 'scene=images-checking', ready: imagesLoaded },
  'images-review': { query: 'scene=images-review', ready: '#image-recheck:enabled' },
  'images-busy': { query: 'scene=images-busy', ready: imagesLoaded },
  'images-no-site': { steps: toImages, ready: '.image-space:not([aria-busy])' },
  'images-finder': {
    query: 'scene=images-setup',
    steps: [...toFinder, '#image-model-file-diffusion-0'],
    ready: '.model-file-card.is-selected',
  },
  'images-approval': {
    query: 'scene=images',
    steps: ['#image-grants-summary', '#image-check', '#image-consent'],
    ready: '#image-confirm:enabled',
  },
  'images-maintenance': {
    shell: withStatus(pairedWith(), {
      image_maintenance_status: { ...soundStore, can_switch: false, jobs },
      preview_image_approval: failedCheck,
    }),
    steps: [...toImages, '#image-maintenance-summary', '#image-grants-summary', '#image-check'],
    ready: '.image-notice',
  },
} satisfies Record<string, Scene>;

export async function showScene(
  open: (options: WindowOptions) => Promise<Page>,
  { query, shell, steps = [], ready }: Scene,
  options: WindowOptions = {},
): Promise<Page> {
  const page = await open({ query, shell: shell?.(), reducedMotion: 'reduce', ...options });
  for (const step of steps) {
    await settled(page);
    if (typeof step === 'string') await page.click(step);
    else await page.selectOption(...step);
  }
  await page.waitForSelector(ready);
  await page.mouse.move(0, 0);
  return page;
}
