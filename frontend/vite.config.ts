// Builds the page into dist/, and tells Vitest where the page's tests are.
import { defineConfig } from 'vitest/config';

const cloudDomain = process.env.BRISAL_CLOUD_DOMAIN || 'connect.brisal.invalid';

export default defineConfig({
  define: { BRISAL_CLOUD_DOMAIN: JSON.stringify(cloudDomain) },
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  build: { modulePreload: false },
  test: {
    include: ['tests/**/*.test.ts'],
    // Tests wait for conditions, so these only bound a failure, on however slow a machine.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    expect: { poll: { timeout: 60_000, interval: 20 } },
    // A worker loads the tools and builds the page once, for all the files that it runs.
    isolate: false,
    maxWorkers: 2,
  },
});
