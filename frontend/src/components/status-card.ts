// One line of the connector's state: what it is about, a coloured dot, a value and a detail.
import { buildElement as el } from '../dom/element';
import type { StatusCard, Tone } from '../model/status-cards';
import { ornament } from './controls';

export function statusValue(tone: Tone, value: string) {
  return el('p', 'value', ornament(`dot dot-${tone}`), value);
}

export function statusCard({ id, tone, title, value, detail }: StatusCard) {
  return el(
    'section',
    { className: `card tone-${tone}`, 'aria-labelledby': `card-${id}` },
    el('h2', { id: `card-${id}` }, title),
    statusValue(tone, value),
    detail && el('p', 'detail', detail),
  );
}
