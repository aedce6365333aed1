// Forwards each method to the desktop command of the same name.
import type { ApprovalRequest, ConnectorApi } from './connector-api';
import type { Shell } from './shell';

function approvalArguments(request: ApprovalRequest): object {
  const { endpoint, path, product, days, replaceModel = false } = request;
  const { encoderPath: encoder = '', vaePath: vae = '' } = request;
  const zImage = request.recipe === 'z_image_turbo_v1' && path ? { encoder, vae } : null;
  return { endpoint, path, product, days, replaceModel, zImage };
}

export function desktopBridge(shell: Shell): ConnectorApi {
  const invoke = <Result>(command: string, args: object = {}) =>
    shell.invoke(command, args) as Promise<Result>;

  return {
    preview: false,
    on: async (event, handler) => {
      await shell.listen(event, handler as (payload: unknown) => void);
    },

    appInfo: () => invoke('app_info'),
    getStatus: () => invoke('get_status'),
    checkConnection: () => invoke('check_connection'),
    refreshModels: () => invoke('refresh_models'),
    openOllama: () => invoke('open_ollama'),
    exportDiagnostics: () => invoke('export_diagnostics'),

    setPaused: (paused) => invoke('set_paused', { paused }),
    setModelEnabled: (model, enabled) => invoke('set_model_enabled', { model, enabled }),
    setDeviceName: (name) => invoke('set_device_name', { name }),
    setAutostart: (enabled) => invoke('set_autostart', { enabled }),
    setLanguage: (language) => invoke('set_language', { language }),
    useCustomTunnel: (hostname, token) => invoke('use_custom_tunnel', { hostname, token }),
    useBrisalconnectCloud: () => invoke('use_brisalconnect_cloud'),

    previewPairing: (site, code) => invoke('preview_pairing', { site, code }),
    cancelPairing: () => invoke('cancel_pairing'),
    confirmPairing: (confirmedHost) => invoke('confirm_pairing', { confirmedHost }),
    unpair: () => invoke('unpair'),
    retryCleanup: () => invoke('retry_cleanup'),

    imageLocalStatus: () => invoke('image_local_status'),
    imageMaintenanceStatus: () => invoke('image_maintenance_status'),
    maintainImages: (revision, action, id, acknowledged) =>
      invoke('maintain_images', { revision, action, id, acknowledged }),
    recheckImageFiles: () => invoke('recheck_image_files'),
    chooseImageWeights: () => invoke('choose_image_weights'),
    chooseImageModelFolder: () => invoke('choose_image_model_folder'),
    findImageWeights: (folder) => invoke('find_image_weights', { folder: folder ?? null }),
    previewImageApproval: (request) => invoke('preview_image_approval', approvalArguments(request)),
    confirmImageApproval: (nonce, acknowledged) =>
      invoke('confirm_image_approval', { nonce, acknowledged }),
    cancelImageApproval: () => invoke('cancel_image_approval'),
    revokeImageApproval: (grant, revision) => invoke('revoke_image_approval', { grant, revision }),
  };
}
