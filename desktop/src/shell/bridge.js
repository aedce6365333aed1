// Gives the page `window.brisalShell`. The shell calls this function before the page's own script
// runs; page_channel.hpp describes the messages.
function installBridge({ origin, key }, { post, subscribe }) {
  if (window !== window.top || !location.href.startsWith(`${origin}/`)) return;

  const calls = new Map();
  const listeners = new Set();
  // An answer to the document before a reload must not match a call of this one.
  const documentId = Math.random().toString(36).slice(2);
  let callCount = 0;

  subscribe((message) => {
    if ('event' in message) {
      for (const { event, handler } of [...listeners]) {
        if (event === message.event) handler(message.payload);
      }
      return;
    }
    const call = calls.get(message.id);
    calls.delete(message.id);
    if ('error' in message) call?.reject(message.error);
    else call?.resolve(message.ok);
  });

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const id = `${documentId}-${++callCount}`;
      calls.set(id, { resolve, reject });
      // JSON escapes half a surrogate pair, which is no text to the shell.
      const wellFormed = (_, value) =>
        typeof value === 'string' ? value.replace(/\p{Surrogate}/gu, '\ufffd') : value;
      post(JSON.stringify({ key, id, command, args }, wellFormed));
    });
  }

  async function listen(event, handler) {
    const listener = { event, handler };
    listeners.add(listener);
    await invoke('shell:listen', { event });
    return () => {
      if (listeners.delete(listener)) invoke('shell:unlisten', { event });
    };
  }

  Object.defineProperty(window, 'brisalShell', { value: Object.freeze({ invoke, listen }) });
}
