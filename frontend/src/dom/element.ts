// Builds DOM trees. Texts always become text nodes, so no name can bring markup into the page.

export type Child = Node | string | false | null | undefined;

type Listeners = {
  [Name in keyof HTMLElementEventMap as `on${Name}`]?: (event: HTMLElementEventMap[Name]) => void;
};

export type Attributes = Listeners & { className?: string; [name: string]: unknown };

function setAttribute(element: HTMLElement, name: string, value: unknown): void {
  if (value === undefined || value === null || value === false) return;
  if (name.startsWith('on') && typeof value === 'function') {
    element.addEventListener(name.slice(2), value as EventListener);
  } else {
    element.setAttribute(name === 'className' ? 'class' : name, value === true ? '' : `${value}`);
  }
}

/** A text in place of the attributes is the class list. Absent, false and empty children vanish. */
export function buildElement<Tag extends keyof HTMLElementTagNameMap>(
  tag: Tag,
  attributes: Attributes | string = {},
  ...children: Child[]
): HTMLElementTagNameMap[Tag] {
  const element = document.createElement(tag);
  const named = typeof attributes === 'string' ? { className: attributes } : attributes;
  for (const [name, value] of Object.entries(named)) setAttribute(element, name, value);
  for (const child of children) if (child) element.append(child);
  return element;
}

export function classes(...names: (string | false | undefined)[]): string {
  return names.filter(Boolean).join(' ');
}
