// Buttons, fields and lines that know nothing of the page's state. Every control has an id, by
// which it keeps the focus when its view is rebuilt.
import { type Attributes, buildElement as el, type Child } from '../dom/element';

export interface ButtonOptions extends Attributes {
  id: string;
  kind?: 'primary' | 'secondary' | 'link' | 'danger';
  disabled?: boolean;
}

export function button(label: string, { kind = 'secondary', ...rest }: ButtonOptions) {
  return el('button', { type: 'button', className: `btn btn-${kind}`, ...rest }, label);
}

export function actions(...buttons: Child[]) {
  return el('div', 'actions', ...buttons);
}

export function fieldLabel(id: string, ...children: Child[]) {
  return el('label', { for: id }, ...children);
}

/** Reports what is typed without asking for a render, so that typing never rebuilds the field. */
export function textField(id: string, onInput: (value: string) => void, attributes: Attributes) {
  const field = el('input', { id, name: id, type: 'text', ...attributes });
  field.addEventListener('input', () => onInput(field.value));
  return field;
}

export function checkBox(id: string, onChange: (checked: boolean) => void, attributes: Attributes) {
  const box = el('input', { id, type: 'checkbox', ...attributes });
  box.addEventListener('change', () => onChange(box.checked));
  return box;
}

interface Select<Value> {
  id: string;
  choices: { value: Value; label: string; lang?: string }[];
  value: Value;
  disabled?: boolean;
  onChange(value: Value): void;
}

export function select<Value>({ id, choices, value, disabled, onChange }: Select<Value>) {
  const options = choices.map(({ label, ...choice }) =>
    el('option', { ...choice, selected: choice.value === value }, label),
  );
  const element = el('select', { id, disabled }, ...options);
  element.addEventListener('change', () => {
    const choice = choices[element.selectedIndex];
    if (choice) onChange(choice.value);
  });
  return element;
}

/** The page's policy forbids real submissions, so a form only ever calls its handler. */
export function form(onSubmit: () => void, attributes: Attributes, ...children: Child[]) {
  const onsubmit = (event: Event) => {
    event.preventDefault();
    onSubmit();
  };
  return el('form', { className: 'form', onsubmit, ...attributes }, ...children);
}

interface Disclosure {
  id: string;
  className: string;
  summary: string;
  open: boolean;
  onToggle(open: boolean): void;
}

export function disclosure({ summary, onToggle, ...attributes }: Disclosure, ...children: Child[]) {
  // The browser's own "toggle" event comes a moment later, and a rebuild in between would undo it.
  const onclick = (event: Event) => {
    event.preventDefault();
    onToggle(details.toggleAttribute('open'));
  };
  const heading = el('summary', { id: `${attributes.id}-summary`, onclick }, summary);
  const details = el('details', attributes, heading, ...children);
  return details;
}

/** Something only to be looked at, which screen readers skip. */
export function ornament(className: string, ...children: Child[]) {
  return el('span', { className, 'aria-hidden': 'true' }, ...children);
}

export interface Notice {
  text: string;
  tone: 'ok' | 'warn' | 'info';
}

export function notice(tone: Notice['tone'], text: string, role?: 'alert' | 'status') {
  return el('p', { className: `notice notice-${tone}`, role }, text);
}

/** The outcome of the last action. A new one is scrolled into sight. */
export function noticeLine({ tone, text }: Notice) {
  const line = notice(tone, text, tone === 'warn' ? 'alert' : 'status');
  line.toggleAttribute('data-feedback');
  return line;
}
