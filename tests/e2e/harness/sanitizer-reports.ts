// Set up before each test file: against a sanitized build, a report fails the test in which it
// was written. See sanitizers.ts.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeEach } from 'vitest';
import {
  failOnSanitizerReports,
  sanitized,
  sanitizerReportPrefix,
  threadSanitizerSuppressions,
} from './sanitizers.ts';

if (sanitized) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'brisal-sanitizers-'));
  // What the tests start inherits these, but for the tunnel client, whose environment the
  // connector clears: it writes into its home folder instead.
  const addOptions = (variable: string, ...options: string[]) => {
    process.env[variable] = [process.env[variable], ...options].filter(Boolean).join(':');
  };
  const logPath = `log_path="${path.join(folder, sanitizerReportPrefix)}"`;
  addOptions('ASAN_OPTIONS', logPath);
  addOptions('UBSAN_OPTIONS', 'print_stacktrace=1', logPath);
  addOptions('TSAN_OPTIONS', `suppressions="${threadSanitizerSuppressions}"`, logPath);

  // Registered first, so it runs last, once the test's programs have ended.
  beforeEach(({ onTestFinished }) => onTestFinished(() => failOnSanitizerReports(folder)));
  afterAll(() => {
    try {
      failOnSanitizerReports(folder);
    } finally {
      fs.rmSync(folder, { recursive: true });
    }
  });
}
