// Photographs scenes of the page, light and dark, at both window sizes:
//   npm run screenshots -- FOLDER [LANGUAGE,...] [SCENE...]
import path from 'node:path';
import { PageBrowser, windowSizes } from './support/browser.ts';
import { scenes, showScene } from './support/scenes.ts';

const [folder = 'build/screenshots', languages = 'de,en,ru', ...wanted] = process.argv.slice(2);
const browser = await PageBrowser.launch();

for (const [name, scene] of Object.entries(scenes)) {
  if (wanted.length > 0 && !wanted.includes(name)) continue;
  for (const locale of languages.split(',')) {
    const options = { locale, deviceScaleFactor: 2 };
    const page = await showScene((all) => browser.open(all), scene, options);
    for (const [size, viewport] of Object.entries(windowSizes)) {
      await page.setViewportSize(viewport);
      for (const colorScheme of ['light', 'dark'] as const) {
        await page.emulateMedia({ colorScheme });
        const file = path.join(folder, `${name}.${locale}.${size}.${colorScheme}.png`);
        // What lies behind a dialog cannot be scrolled to.
        const fullPage = !(await page.isVisible('[role="dialog"]'));
        await page.screenshot({ path: file, fullPage });
      }
    }
    await page.close();
  }
}
await browser.close();
