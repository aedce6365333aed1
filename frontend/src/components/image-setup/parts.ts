// The parts that the sections of the image set-up share.
import { buildElement as el, type Child } from '../../dom/element';
import { button, type ButtonOptions, checkBox, disclosure } from '../controls';
import { type IconName, iconSvg } from '../icon';
import type { Fold, ImageSetupPanel } from './panel';

interface Operation extends ButtonOptions {
  run(): Promise<void> | void;
  /** Called once the operation's outcome is on screen. */
  afterwards?(): void;
}

export function operationButton(panel: ImageSetupPanel, label: string, operation: Operation) {
  const { run, afterwards, disabled, ...options } = operation;
  const onclick = () => panel.run(run).then(afterwards);
  return button(label, { ...options, disabled: disabled || panel.busy, onclick });
}

const foldClasses: Record<Fold, string> = {
  advanced: 'image-inline-details',
  details: 'image-inline-details',
  grants: 'image-add-permission',
  maintenance: 'image-maintenance',
};

/** A collapsible section that stays as the user left it. */
export function fold(panel: ImageSetupPanel, name: Fold, summary: string, ...children: Child[]) {
  const { openFolds } = panel;
  const onToggle = (open: boolean) => (open ? openFolds.add(name) : openFolds.delete(name));
  const className = foldClasses[name];
  return disclosure(
    { id: `image-${name}`, className, summary, open: openFolds.has(name), onToggle },
    ...children,
  );
}

/** The tick without which an approval or a maintenance action is not sent. */
export function consent(
  panel: ImageSetupPanel,
  id: string,
  flag: 'acknowledged' | 'maintenanceAck',
  text: string,
) {
  const onChange = (checked: boolean) => {
    panel[flag] = checked;
    panel.changed();
  };
  const box = checkBox(id, onChange, { checked: panel[flag], disabled: panel.busy });
  return el('label', { for: id, className: id }, box, text);
}

/** Gives a notice the look that it has in the image set-up. */
export function tinted(notice: HTMLElement) {
  notice.classList.add('image-notice');
  return notice;
}

export function panelHeading(icon: IconName, title: string, extra?: Child) {
  return el('div', 'image-panel-heading', iconSvg(icon), el('h3', {}, title), extra);
}

export function factList(className: string, facts: [term: string, value: string][]) {
  const rows = facts.map(([term, value]) => el('div', {}, el('dt', {}, term), el('dd', {}, value)));
  return el('dl', className, ...rows);
}
