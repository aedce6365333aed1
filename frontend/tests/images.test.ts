import type { Page } from 'playwright-core';
import { expect, test } from 'vitest';
import { digestOf, previewDiscovery, previewSetups } from '../src/bridge/preview-data.ts';
import { settled } from './support/browser.ts';
import {
  approvedImages,
  heldAnswer,
  host,
  noImages,
  pairedWith,
  pairingPreview,
  refuse,
  ScriptedShell,
  soundStore,
} from './support/scripted-shell.ts';
import { expectFocus, expectText, windowOpener } from './support/window.ts';

const open = windowOpener();

const approval = {
  nonce: 'n1',
  host,
  product: 'tessel',
  weights: previewSetups.z_image_turbo_v1.weights,
  recipe: previewSetups.z_image_turbo_v1.limits,
  workflow_revision: digestOf('b'),
  expires_at: Number.MAX_SAFE_INTEGER,
  confirm_before: Date.now() / 1000 + 3600,
};

async function openImages(answers = {}) {
  const shell = new ScriptedShell(pairedWith(), { preview_image_approval: approval, ...answers });
  const page = await open({ shell });
  await page.click('#nav-settings');
  await page.click('#open-images');
  await settled(page);
  return { shell, page };
}

async function requestFurtherGrant(page: Page): Promise<void> {
  await page.click('#image-grants-summary');
  await page.click('#image-check');
}

test('files from the finder go into the check, with the address as it was typed', async () => {
  const { shell, page } = await openImages({ image_local_status: noImages });
  await page.selectOption('#image-recipe', 'z_image_turbo_v1');
  await page.click('#image-advanced-summary');
  await page.fill('#image-endpoint', 'http://localhost:');
  await shell.publish();
  await page.keyboard.type('9000');
  expect(await page.isEnabled('#image-check')).toBe(false);

  await page.click('#image-model-search');
  for (const role of ['diffusion', 'text_encoder', 'vae']) {
    expect(await page.isEnabled('#image-model-use')).toBe(false);
    await page.click(`#image-model-role-${role}`);
    await page.click(`#image-model-file-${role}-0`);
  }
  await page.click('#image-model-use');
  await page.selectOption('#image-days', '0');
  await page.click('#image-check');

  await expectFocus(page, 'image-confirm-title');
  await expectText(page, '.image-confirm-meta', 'Until revoked');
  const [path, , encoder, vae] = previewDiscovery().files.map((file) => file.path);
  expect(shell.sent('preview_image_approval')).toEqual([
    {
      endpoint: 'http://localhost:9000',
      path,
      product: 'tessel',
      days: 0,
      replaceModel: false,
      zImage: { encoder, vae },
    },
  ]);
});

test('the finder keeps the keyboard, and shows only its latest search', async () => {
  const slow = heldAnswer();
  const answers = { image_local_status: noImages, find_image_weights: slow.answer };
  const { shell, page } = await openImages(answers);
  await page.click('#image-model-search');
  await expectFocus(page, 'image-model-close');
  await page.keyboard.press('Shift+Tab');
  await expectFocus(page, 'image-model-role-checkpoint');
  await expect.poll(() => shell.sent('find_image_weights')).toEqual([{ folder: null }]);
  await page.keyboard.press('Escape');
  await expectFocus(page, 'image-model-search');

  shell.answers.find_image_weights = refuse('image_search_unavailable');
  await page.keyboard.press('Enter');
  await expectText(page, '#image-model-list', 'The search could not be completed.');
  slow.give(previewDiscovery());

  shell.answers.choose_image_model_folder = '/empty';
  shell.answers.find_image_weights = { ...previewDiscovery(), files: [], unreadable: 1 };
  await page.click('#image-model-folder');
  await expectText(page, '#image-model-list', 'The search reached a limit.');
  await expectText(page, '#image-model-list', '0 model files found');
});

test('a grant needs consent, and is reported as saved even if the reload fails', async () => {
  const { shell, page } = await openImages();
  await requestFurtherGrant(page);
  expect(await page.isEnabled('#image-confirm')).toBe(false);
  expect(shell.sent('preview_image_approval')).toMatchObject([{ path: '', zImage: null }]);

  shell.answers.image_local_status = refuse('image_journal_locked');
  await page.click('#image-consent');
  await page.click('#image-confirm');
  await expectText(page, '.image-notice.notice-ok', 'Image permission saved');
  expect(shell.sent('confirm_image_approval')).toEqual([{ nonce: 'n1', acknowledged: true }]);
});

test.each<[string, (shell: ScriptedShell, page: Page) => Promise<unknown>]>([
  ['another site is paired', (shell) => shell.publish(pairedWith({ host: 'other.example' }))],
  ['a pairing link arrives', (shell) => shell.emit('pairing-request', pairingPreview)],
  ['the user leaves', (_, page) => page.click('#nav-back')],
  [
    'its time is up',
    async (shell, page) => {
      await page.clock.setFixedTime((approval.confirm_before + 1) * 1000);
      await shell.publish();
    },
  ],
])('a pending approval is cancelled when %s', async (_, happen) => {
  const { shell, page } = await openImages();
  await requestFurtherGrant(page);
  await page.waitForSelector('#image-consent');
  await happen(shell, page);
  await expect.poll(() => shell.sent('cancel_image_approval')).toHaveLength(1);
  expect(await page.isVisible('#image-consent')).toBe(false);
});

test('a check that ends after the user has left is cancelled, and never shown', async () => {
  const slow = heldAnswer();
  const { shell, page } = await openImages({ preview_image_approval: slow.answer });
  await requestFurtherGrant(page);
  await shell.emit('navigate', 'settings');
  await page.click('#open-images');
  slow.give(approval);
  await expectText(page, '.image-grant', 'Brisal AI Quarry');
  expect(shell.sent('cancel_image_approval')).toHaveLength(2);
});

test('follows the file check until it ends', async () => {
  const checking = { ...approvedImages, state: 'checking' };
  const { shell, page } = await openImages({ image_local_status: checking });
  await expectText(page, '.image-state', 'Checking model files');
  shell.answers.image_local_status = approvedImages;
  await expectText(page, '.image-state', 'Ready');
});

test('the notice of a locked store leads to a new check, whose failure is shown', async () => {
  const load = { active: 0, queued: 0, image_check: 'needs_review' } as const;
  const locked = { state: 'needs_review', review_reason: 'image_journal_locked' };
  const shell = new ScriptedShell(
    { ...pairedWith(), load },
    {
      image_local_status: { ...approvedImages, ...locked, grants: [] },
      image_maintenance_status: { ...soundStore, needs_recovery: true, can_switch: false },
      recheck_image_files: refuse('image_input_invalid'),
    },
  );
  const page = await open({ shell });
  await page.click('.notice #open-images');
  await page.click('#image-open-maintenance');
  await page.waitForSelector('#image-recover:disabled');
  await expectText(page, '.image-review', 'The image store is locked');
  expect(await page.isEnabled('#image-check')).toBe(false);

  await page.click('#image-recheck');
  await expectText(page, '[role="alert"]', 'Please check the selected recipe');
  expect(shell.sent('image_local_status')).toHaveLength(2);
});

test('another model is checked as a replacement, once all its files are chosen', async () => {
  const { shell, page } = await openImages({ choose_image_weights: 'C:\\new.safetensors' });
  await page.click('#image-model-change');
  await expectText(page, '.image-notice', 'Changing the model revokes');
  await page.click('#image-weight-diffusion');
  await expectText(page, '.image-weight-row.is-selected', 'Diffusion modelnew.safetensors');
  expect(await page.isEnabled('#image-check')).toBe(false);

  await page.selectOption('#image-recipe', 'sd1_checkpoint_v1');
  await page.click('#image-weight-checkpoint');
  await page.click('#image-check');
  await expect
    .poll(() => shell.sent('preview_image_approval'))
    .toMatchObject([{ path: 'C:\\new.safetensors', replaceModel: true, zImage: null }]);
});

test('each maintenance action uses up its acknowledgement', async () => {
  const job = (id: string, state: string) => ({ job: { id, state }, product: 'folium' });
  const jobs = [job('a', 'running'), job('b', 'unknown')];
  const { shell, page } = await openImages({ image_maintenance_status: { ...soundStore, jobs } });
  await page.click('#image-maintenance-summary');
  await expectText(page, '.image-job', 'Brisal AI Folium · b · Result unresolved');
  expect(await page.isVisible('#image-cancel-b')).toBe(false);
  expect(await page.isEnabled('#image-cancel-a')).toBe(false);

  await page.click('#image-maintenance-ack');
  await page.click('#image-cancel-a');
  await expectText(page, '.image-notice', 'Maintenance step completed');
  expect(shell.sent('maintain_images')).toEqual([
    { revision: 'r1', action: 'cancel', id: 'a', acknowledged: true },
  ]);
  expect(await page.isEnabled('#image-cancel-a')).toBe(false);
});
