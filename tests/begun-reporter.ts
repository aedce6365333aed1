// Names each test as it begins, so that the output of a run that hangs shows which tests never
// ended: `scripts/step` lists those that have no result.
import type { Reporter, TestCase } from 'vitest/node';

export default class BegunReporter implements Reporter {
  onTestCaseReady(test: TestCase) {
    process.stdout.write(` ▶ ${test.module.relativeModuleId} > ${test.fullName}\n`);
  }
}
