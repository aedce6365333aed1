// Holds back a render that the user did not ask for, until it can no longer spoil what they do.

const releasePollMs = 50;

const isControlPressed = () => document.querySelector(':is(button, summary, label, input):active');

/** A rebuild would abort an input method's composition, and swallow a click that has begun. */
export function betweenGestures(render: () => void): () => void {
  let composing = false;
  let pending = false;

  const renderIfFree = () => {
    if (!pending || composing) return;
    if (isControlPressed()) {
      setTimeout(renderIfFree, releasePollMs);
    } else {
      pending = false;
      render();
    }
  };
  document.addEventListener('compositionstart', () => (composing = true));
  document.addEventListener('compositionend', () => {
    composing = false;
    renderIfFree();
  });
  return () => {
    pending = true;
    renderIfFree();
  };
}
