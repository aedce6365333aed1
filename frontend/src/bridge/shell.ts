// The IPC object that the desktop shell injects before the page's script runs.

export interface Shell {
  /** Rejects with the command's error value. */
  invoke(command: string, args?: object): Promise<unknown>;
  /** Resolves, once the subscription is registered, with the function that ends it. */
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
}

/** Absent in an ordinary browser. */
export function findShell(): Shell | undefined {
  return (globalThis as { brisalShell?: Shell }).brisalShell;
}
