// Line icons. They take their colour from the surrounding text and their size from the style sheet.

const iconPaths = {
  image: [
    'M5 3.5h14A1.5 1.5 0 0 1 20.5 5v14a1.5 1.5 0 0 1-1.5 1.5H5A1.5 1.5 0 0 1 3.5 19V5A1.5 1.5 0 0 1 5 3.5Z',
    'm4 16 5-5 4 4 3-3 4 4',
    'M15.5 7.5h.01',
  ],
  check: ['m5 12 4 4L19 6'],
  folder: ['M3.5 7V5.5h6L12 8h8.5v11.5h-17Z'],
  shield: ['M12 3 4.5 6v6c0 4 3.5 7 7.5 9 4-2 7.5-5 7.5-9V6Z', 'm8 12 3 3 5-6'],
  chevron: ['m9 5 7 7-7 7'],
  sparkles: ['m12 3 2.3 6.7L21 12l-6.7 2.3L12 21l-2.3-6.7L3 12l6.7-2.3Z'],
};

export type IconName = keyof typeof iconPaths;

const iconAttributes = {
  viewBox: '0 0 24 24',
  fill: 'none',
  stroke: 'currentColor',
  'stroke-width': '1.6',
  'stroke-linecap': 'round',
  'stroke-linejoin': 'round',
  'aria-hidden': 'true',
};

function svgElement(tag: string, attributes: Record<string, string>): SVGElement {
  const element = document.createElementNS('http://www.w3.org/2000/svg', tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  return element;
}

export function iconSvg(name: IconName): SVGElement {
  const svg = svgElement('svg', iconAttributes);
  svg.append(...iconPaths[name].map((d) => svgElement('path', { d })));
  return svg;
}
