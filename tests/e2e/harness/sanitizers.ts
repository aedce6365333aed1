// What a build with sanitizers changes for the tests. Its programs write their reports to files,
// "sanitizer-report.PID", since on the standard error a report is easily missed: nobody looks at
// the exit status of a program that a test kills or expects to fail, nor at that of the tunnel
// client, whose output the connector reads.
import fs from 'node:fs';
import path from 'node:path';
import { buildDir } from './target.ts';

/** Whether the build is instrumented, as its CMake cache says. */
export const sanitized = (() => {
  const cache = path.join(buildDir, 'CMakeCache.txt');
  const settings = fs.existsSync(cache) ? fs.readFileSync(cache, 'utf8') : '';
  return /^BRISAL_SANITIZERS:\w+=./m.test(settings);
})();

/** What ThreadSanitizer leaves out: the handovers inside GLib, whose locks it cannot see. */
export const threadSanitizerSuppressions = path.join(
  import.meta.dirname,
  '../../thread-sanitizer.supp',
);

/** A program adds its process id to this name. */
export const sanitizerReportPrefix = 'sanitizer-report';

/**
 * What begins a report of a fault, or of a check that could not be made. A file may hold only a
 * note of the sanitizer's own, such as LeakSanitizer's that it could not list the threads of a
 * process being killed as it ended.
 */
const reportStart =
  /ERROR: [A-Za-z]+Sanitizer|WARNING: ThreadSanitizer|runtime error:|Sanitizer has encountered a fatal error/;

/** Throws with the reports in this folder, if there are any, and takes them away. */
export function failOnSanitizerReports(folder: string): void {
  const files = fs.existsSync(folder)
    ? fs
        .readdirSync(folder)
        .filter((name) => name.startsWith(`${sanitizerReportPrefix}.`))
        .map((name) => path.join(folder, name))
    : [];
  const reports = files.map((file) => fs.readFileSync(file, 'utf8'));
  files.forEach((file) => fs.rmSync(file));
  if (reports.some((report) => reportStart.test(report))) {
    throw new Error(`a sanitizer has reported:\n${reports.join('\n')}`);
  }
}
