// Moves the keyboard focus, and carries it from one DOM tree to the next by the element's id.

export interface SavedFocus {
  id: string;
  start: number | null;
  end: number | null;
  direction: 'forward' | 'backward' | 'none' | null;
}

export function focusElement(id: string): void {
  document.getElementById(id)?.focus();
}

export function saveFocus(): SavedFocus | null {
  const element = document.activeElement;
  if (!element?.id) return null;
  const field = element instanceof HTMLInputElement ? element : null;
  return {
    id: element.id,
    start: field?.selectionStart ?? null,
    end: field?.selectionEnd ?? null,
    direction: field?.selectionDirection ?? null,
  };
}

/** False when the element is gone or disabled. */
export function restoreFocus({ id, start, end, direction }: SavedFocus): boolean {
  const element = document.getElementById(id);
  element?.focus({ preventScroll: true });
  if (start !== null && element instanceof HTMLInputElement) {
    element.setSelectionRange(start, end ?? start, direction ?? 'none');
  }
  return element === document.activeElement;
}

/** Keeps Tab and Shift+Tab inside a dialog. */
export function trapTab(event: KeyboardEvent, dialog: HTMLElement): void {
  const stops = [...dialog.querySelectorAll<HTMLElement>(':enabled, [tabindex="0"]')];
  if (event.shiftKey) stops.reverse();
  if (event.target !== stops.at(-1) && event.target !== dialog) return;
  event.preventDefault();
  stops[0]?.focus();
}
