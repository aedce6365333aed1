// Swaps one freshly built view for the next without disturbing the user: the focus, the caret, a
// half-typed secret and the position in a list all carry over.
import { focusElement, restoreFocus, type SavedFocus, saveFocus } from './focus';

/** A place the user can be taken to, such as a view or a step of the wizard. */
export interface Place {
  name: string;
  /** The element that takes the focus on arrival. */
  focusId: string;
}

/** A typed secret is never copied: the field that holds it moves into the new view. */
function keepSecretFields(shown: Element, next: Element): void {
  for (const field of shown.querySelectorAll('input[type="password"]')) {
    const successor = next.querySelector<HTMLInputElement>(`#${field.id}`);
    if (!successor) continue;
    field.setAttribute('placeholder', successor.placeholder);
    successor.replaceWith(field);
  }
}

/** A list keeps its position for as long as its `data-scroll` key stays the same. */
function scrollingLists(root: Element): Map<string | undefined, HTMLElement> {
  const lists = [...root.querySelectorAll<HTMLElement>('[data-scroll]')];
  return new Map(lists.map((list) => [list.dataset.scroll, list]));
}

const feedbackLines = (root: Element) => [...root.querySelectorAll('[data-feedback]')];

export class Screen {
  private place: string | null = null;
  /** The focus of a control that is disabled for now, and gets it back afterwards. */
  private parkedFocus: SavedFocus | null = null;

  constructor(private readonly root: HTMLElement) {}

  isShowing(view: HTMLElement): boolean {
    return view.isEqualNode(this.root.firstChild);
  }

  show(view: HTMLElement, busy: boolean, place?: Place): void {
    const focus = saveFocus() ?? this.parkedFocus;
    const seen = feedbackLines(this.root).map((line) => line.textContent);
    const stays = place?.name === this.place;

    if (stays) this.replaceKeepingInput(view);
    else this.root.replaceChildren(view);
    this.root.setAttribute('aria-busy', String(busy));

    this.place = place?.name ?? null;
    this.parkedFocus = stays && focus && !restoreFocus(focus) ? focus : null;
    if (place && !stays) focusElement(place.focusId);

    // The outcome of an action may appear far from the button that started it.
    const news = feedbackLines(view).find((line) => !seen.includes(line.textContent));
    news?.scrollIntoView({ block: 'nearest' });
  }

  private replaceKeepingInput(view: HTMLElement): void {
    const positions = [...scrollingLists(this.root)].map(([key, list]) => {
      return { key, top: list.scrollTop };
    });
    keepSecretFields(this.root, view);
    this.root.replaceChildren(view);
    const lists = scrollingLists(view);
    for (const { key, top } of positions) lists.get(key)?.scrollTo({ top });
  }
}
