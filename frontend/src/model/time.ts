// The core counts time in seconds since the epoch.

export const secondsPerDay = 86400;

export function nowInSeconds(): number {
  return Date.now() / 1000;
}

export function dateOf(seconds: number): Date {
  return new Date(seconds * 1000);
}

export function sleep(milliseconds: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}
