// Which build the tests run: BRISAL_TARGET is "linux" or "windows", the latter under Wine (see
// scripts/with-wine), and BRISAL_BUILD_DIR names another build folder, such as a sanitizer's.
import path from 'node:path';

export const target = process.env.BRISAL_TARGET ?? 'linux';
if (target !== 'linux' && target !== 'windows') throw new Error(`unknown target "${target}"`);
export const onWindows = target === 'windows';

export const projectRoot = path.resolve(import.meta.dirname, '../../..');
export const buildDir = path.resolve(
  projectRoot,
  process.env.BRISAL_BUILD_DIR ?? `build/${target}`,
);

/** Where a built program lies, as this machine sees it. */
export function programPath(name: string): string {
  return path.join(buildDir, 'bin', onWindows ? `${name}.exe` : name);
}

/** The program and arguments to spawn. */
export function commandLine(name: string, args: string[]): [string, string[]] {
  return onWindows ? ['wine', [programPath(name), ...args]] : [programPath(name), args];
}

/** An absolute path of this machine, as the built programs must be given it. */
export function targetPath(absolute: string): string {
  return onWindows ? `Z:${absolute.replaceAll('/', '\\')}` : absolute;
}

/** The reverse of `targetPath`. */
export function localPath(reported: string): string {
  return onWindows ? reported.replace(/^(\\\\\?\\)?Z:/i, '').replaceAll('\\', '/') : reported;
}
