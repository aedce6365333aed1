// Speaks to screen readers through the page's live region.

const pauseMs = 50;

/** The region is emptied first, or the same text would not be spoken a second time. */
export function announce(text: string): void {
  const announcer = document.getElementById('announcer');
  if (!announcer) return;
  announcer.textContent = '';
  setTimeout(() => (announcer.textContent = text), pauseMs);
}
