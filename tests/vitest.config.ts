import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    root: import.meta.dirname,
    include: ['e2e/**/*.test.ts'],
    setupFiles: ['e2e/harness/sanitizer-reports.ts'],
    // Tests wait for conditions, so these only bound a failure, on however slow a machine.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    expect: { poll: { timeout: 60_000, interval: 20 } },
    // The names of a table's cases are shown whole.
    chaiConfig: { truncateThreshold: 100 },
    maxWorkers: Number(process.env.JOBS ?? availableParallelism()),
  },
});
