// Recovery of the image store, and the care of single jobs.
import type {
  ImageMaintenanceStatus,
  MaintenanceAction,
  MaintenanceJob,
} from '../../bridge/records';
import { buildElement as el, type Child } from '../../dom/element';
import type { TextKey } from '../../i18n/translate';
import { productName } from '../../model/approval';
import { actions } from '../controls';
import type { ImageSetupPanel } from './panel';
import { consent, fold, operationButton } from './parts';

const shownIdLength = 8;

/** A job in any other state is unresolved, and cannot be cancelled. */
const jobStates = new Map<string, { text: TextKey; cancellable: boolean }>([
  ['queued', { text: 'maintenance.queued', cancellable: true }],
  ['pending', { text: 'maintenance.running', cancellable: true }],
  ['running', { text: 'maintenance.running', cancellable: true }],
  ['cancel_requested', { text: 'maintenance.stopping', cancellable: true }],
  ['cancelled', { text: 'maintenance.cancelled', cancellable: false }],
  ['ready', { text: 'maintenance.ready', cancellable: false }],
  ['failed', { text: 'maintenance.failed', cancellable: false }],
]);

function jobStateKey({ job, holds_capacity }: MaintenanceJob): TextKey {
  if (job.state === 'unknown' && !holds_capacity) return 'maintenance.unresolved_result';
  return jobStates.get(job.state)?.text ?? 'maintenance.unknown';
}

function maintenanceButton(panel: ImageSetupPanel, action: MaintenanceAction, jobId?: string) {
  const label = panel.text(`maintenance.${action}`);
  const count = action === 'cleanup' ? ` (${panel.maintenance?.cleanup_count})` : '';
  return operationButton(panel, label + count, {
    id: jobId ? `image-${action}-${jobId}` : `image-${action}`,
    disabled: !panel.maintenanceAck,
    run: () => panel.maintain(action, jobId),
  });
}

function jobRow(panel: ImageSetupPanel, entry: MaintenanceJob) {
  const { id, state } = entry.job;
  const stateText = panel.text(jobStateKey(entry));
  return el(
    'div',
    'image-job',
    el('p', {}, `${productName(entry.product)} · ${id.slice(0, shownIdLength)} · ${stateText}`),
    actions(
      maintenanceButton(panel, 'poll', id),
      jobStates.get(state)?.cancellable && maintenanceButton(panel, 'cancel', id),
    ),
  );
}

function storeActions(panel: ImageSetupPanel, store: ImageMaintenanceStatus): Child[] {
  const changeModel = operationButton(panel, panel.text('maintenance.change'), {
    id: 'image-maintenance-change',
    run: () => panel.changeModel(),
  });
  return [
    consent(panel, 'image-maintenance-ack', 'maintenanceAck', panel.text('maintenance.ack')),
    store.needs_recovery && actions(maintenanceButton(panel, 'recover')),
    ...store.jobs.map((job) => jobRow(panel, job)),
    actions(maintenanceButton(panel, 'cleanup'), store.can_switch && changeModel),
  ];
}

export function maintenanceSection(panel: ImageSetupPanel) {
  return fold(
    panel,
    'maintenance',
    panel.text('maintenance.title'),
    el('p', {}, panel.text('maintenance.hint')),
    el('p', {}, panel.text('maintenance.cancel_contract')),
    operationButton(panel, panel.text('maintenance.refresh'), {
      id: 'image-refresh',
      run: () => panel.refreshMaintenance(),
    }),
    ...(panel.maintenance ? storeActions(panel, panel.maintenance) : []),
  );
}
