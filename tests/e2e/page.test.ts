// The window's page in Chromium, with the real connector behind it and the site in front of that.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { expect, test } from 'vitest';
import { settled, type ShellBackend } from '../../frontend/tests/support/browser.ts';
import { expectText, pageContent, windowOpener } from '../../frontend/tests/support/window.ts';
import { ComfyPeer } from '../peers/comfyui.ts';
import { ImageClient } from '../peers/image-client.ts';
import { ImageSetup, installModel } from './harness/images.ts';
import {
  CommandError,
  type Connector,
  forThisTest,
  startPairedTestbed,
  startTestbed,
  targetPath,
  type Testbed,
} from './harness/index.ts';

const open = windowOpener();

function shellOf(connector: Connector): ShellBackend {
  return {
    invoke: (command, args) =>
      connector.command(command, args).catch((failure) => {
        throw failure instanceof CommandError ? failure.error : String(failure);
      }),
    attach(emit) {
      // The connector outlives the window, and goes on sending.
      connector.onEvent = ({ event, payload }) => void emit(event, payload).catch(() => {});
    },
  };
}

async function openWindow(bed: Testbed): Promise<Page> {
  await bed.connector.command('set_language', { language: 'en' });
  const page = await open({ shell: shellOf(bed.connector) });
  await expectText(page, '.cards', `Version ${bed.ollama.version}`);
  return page;
}

async function pairByHand(page: Page, { site }: Testbed): Promise<void> {
  await page.fill('#site', site.url);
  await page.fill('#code', site.newCode().toLowerCase());
  await page.click('#next');
  await page.click('#confirm');
  await page.click('#close');
  await expectText(page, '.cards', `Connected${site.name} – End-to-end encrypted`);
}

test('the site feels each step from pairing to unpairing', async () => {
  const bed = await startTestbed();
  const { ollama, site } = bed;
  const page = await openWindow(bed);

  await page.click('#connect');
  await page.click('#next');
  await expectText(page, '[role="alert"]', 'Please enter a valid website address.');
  await pairByHand(page, bed);
  const { gateway } = bed;
  const model = ollama.models[0]!.name;
  const refusal = async () => (await gateway.chat({ model })).errorCode;
  expect(await refusal()).toBeUndefined();
  await page.click('#check');
  await expectText(page, '.notice', 'Everything is fine.');

  await page.click('#pause');
  await expectText(page, '#pause', 'Resume');
  expect(await refusal()).toBe('connector_paused');
  await page.click('#pause');
  await expectText(page, '#pause', 'Pause');
  expect(await refusal()).toBeUndefined();

  await page.click('#models-summary');
  await page.getByLabel(model).click();
  await settled(page);
  expect(await refusal()).toBe('model_not_available');
  await expect.poll(() => page.getByLabel(model).isChecked()).toBe(false);

  await page.click('#nav-settings');
  await page.fill('#device', '  Backstube ');
  await page.click('#save-device');
  await expect.poll(() => page.inputValue('#device')).toBe('Backstube');
  await expect.poll(() => JSON.stringify(site.reports.at(-1))).toContain('Backstube');
  await page.click('#autostart');
  await expect.poll(() => bed.home.config.autostart).toBe(true);
  await page.click('#diagnostics');
  await expectText(page, '.notice', 'brisal-ai-connector-diagnose-');
  await page.selectOption('#language', 'ru');
  await expect.poll(() => bed.home.config.language).toBe('ru');
  await page.reload();
  await page.click('#nav-settings');
  await expectText(page, '#view-title', 'Настройки');

  await page.click('#disconnect');
  await page.click('#disconnect-yes');
  await expectText(page, '.notice', 'Подключение разорвано.');
  expect(await refusal()).toBe('host_not_allowed');
  expect(site.link).toBeUndefined();
  await page.click('#nav-back');
  await page.waitForSelector('#connect');
});

test('an own domain pairs, its token leaves the page, and the site can end the pairing', async () => {
  const bed = await startTestbed();
  const { hostname, token } = bed.ownTunnel;
  const page = await openWindow(bed);
  await page.click('#connect');
  await page.click('#connection-custom');
  await page.fill('#custom-host', `https://${hostname.toUpperCase()}/`);
  await page.fill('#custom-token', token);
  await page.click('#save-domain');
  await expectText(page, '.connection .notice', `Own domain: ${hostname}`);
  expect(await pageContent(page)).not.toContain(token);

  await pairByHand(page, bed);
  expect(bed.site.link?.endpointUrl).toContain(hostname);
  expect(bed.tunnel.launches.at(-1)?.token).toBe(token);

  bed.site.revoke();
  await bed.connector.command('check_connection');
  await expectText(page, '[role="alert"]', 'The connection was removed in WordPress.');
  await page.waitForSelector('#connect');
});

test('the site gets pictures from the approval of a model until its revocation', async () => {
  const bed = await startPairedTestbed();
  const { connector, home } = bed;
  // In no usual place, so that the files show only once the search of their folder has ended.
  const comfy = await forThisTest(new ComfyPeer(home.path('Studio', 'models'))).listen();
  installModel(comfy, 'z-image');
  const setup = new ImageSetup(connector);
  await setup.checked();

  const page = await openWindow(bed);
  await page.click('#nav-settings');
  await page.click('#open-images');
  await page.selectOption('#image-recipe', 'z_image_turbo_v1');
  await page.click('#image-model-search');
  home.write('dialog-answer', targetPath(comfy.modelsDir));
  await page.click('#image-model-folder');
  // The usual places of this machine may hold models too.
  const ownFile = `.model-file-card input[value*="${path.basename(home.dir)}"]`;
  await page.waitForSelector(ownFile);
  for (const role of ['diffusion', 'text_encoder', 'vae']) {
    await page.click(`#image-model-role-${role}`);
    await page.click(ownFile);
  }
  await page.click('#image-model-use');

  await page.click('#image-advanced-summary');
  await page.fill('#image-endpoint', 'http://127.0.0.1:9');
  await page.click('#image-check');
  await expectText(page, '[role="alert"]', 'Diagnostics: stage=comfyui · reason=connect');
  await page.fill('#image-endpoint', comfy.url);
  await page.selectOption('#image-product', 'folium');
  await page.click('#image-check');
  await page.click('#image-consent');
  await page.click('#image-confirm');
  await expectText(page, '.image-notice', 'Image permission saved');
  await expectText(page, '.image-hero', 'Z-Image Turbo');
  await expectText(page, '.image-grant', 'Brisal AI FoliumValid until');

  const [grant] = (await setup.status()).grants;
  const images = new ImageClient(() => bed.gateway, grant!);
  const { job } = await images.order();
  await page.click('#image-maintenance-summary');
  await page.click('#image-refresh');
  await expectText(page, '.image-job', `${job.id.slice(0, 8)} · Result available`);
  await page.click('#image-maintenance-ack');
  await page.click('#image-cleanup');
  await expectText(page, '.image-notice', 'Maintenance step completed');

  await page.getByRole('button', { name: 'Revoke permission' }).click();
  await expectText(page, '.image-notice', 'Image permission revoked');
  await expect(images.accept()).rejects.toThrow('image_job_unavailable');
  expect((await images.discover()).routes).toEqual([]);
});
