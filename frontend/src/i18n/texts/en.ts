// English.
import type { Texts } from './de';

const needsReview = 'Please review the local model or job state. No new permission can be granted.';
const generatorBusy = 'The image generator is working on a step.';
const checkpointLimits =
  'Complete standard SD 1.x checkpoint, one PNG, text to image. Reference images and editing are not available yet.';
const removedBySite = 'The connection was removed in WordPress.';

export const en: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Development mode',

    'nav.back': 'Back',
    'nav.settings': 'Settings',

    'ollama.title': 'Ollama',
    'ollama.running': 'Found',
    'ollama.stopped': 'Not running',
    'ollama.not_installed': 'Not installed',
    'ollama.incompatible': 'Version too old',
    'ollama.version': 'Version {version}',
    'ollama.hint.stopped': 'Please start Ollama.',
    'ollama.hint.not_installed': 'Please install Ollama from ollama.com first.',
    'ollama.hint.incompatible': 'Please update Ollama (0.5 or newer).',
    'ollama.open': 'Open Ollama',

    'models.title': 'Models',
    'models.count': '{count} models available',
    'models.one': '1 model available',
    'models.none': 'No models available',
    'models.more': '+ more models available',
    'models.enabled': 'Available to WordPress',
    'models.manage': 'Manage models',
    'models.refresh': 'Refresh models',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Not connected yet',
    'wp.pairing': 'Pairing in progress',
    'wp.connected': 'Connected',
    'wp.offline': 'Unreachable',
    'wp.revoked': 'Disconnected',
    'wp.connect': 'Connect WordPress',
    'wp.retry_in': 'Next attempt in {seconds} s',
    'wp.e2e': 'End-to-end encrypted',
    'wp.no_e2e': 'Not end-to-end encrypted (development mode)',

    'tunnel.title': 'Secure connection',
    'tunnel.connected': 'Active',
    'tunnel.connecting': 'Connecting',
    'tunnel.disconnected': 'Disconnected',
    'tunnel.disabled': 'Direct (development mode)',

    'load.title': 'Requests',
    'load.value': '{active} running · {queued} waiting',

    'action.check': 'Test connection',
    'action.pause': 'Pause',
    'action.resume': 'Resume',
    'action.paused': 'The connector is paused – WordPress uses its fallback providers meanwhile.',
    'action.checking': 'Checking …',

    'check.ok': 'Everything is fine.',
    'check.failed': 'The check found a problem.',

    'wizard.title': 'Connect WordPress',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Website',
    'wizard.step.confirm': 'Confirm',
    'wizard.step.done': 'Done',
    'wizard.ollama.ok': 'Ollama is running. Next: your WordPress website.',
    'wizard.ollama.recheck': 'Check again',
    'wizard.next': 'Next',
    'wizard.site.label': 'WordPress address',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Use {host}',
    'wizard.code.label': 'Pairing code',
    'wizard.code.help':
      'Create the code in WordPress under “Brisal AI › Local AI”. It is valid for 10 minutes.',
    'wizard.confirm.question': 'Connect to this website?',
    'wizard.confirm.explain':
      'The connector allows this website to use your local AI models. Only connect websites you operate yourself.',
    'wizard.confirm.insecure': 'Unencrypted connection – only allowed in development mode.',
    'wizard.confirm.button': 'Connect to {host}',
    'wizard.cancel': 'Cancel',
    'wizard.working': 'Setting up the connection …',
    'wizard.done.title': 'Connected',
    'wizard.done.text': 'WordPress can now use your local models.',
    'wizard.done.pending':
      'Paired. WordPress confirms the connection as soon as the secure connection is up.',
    'wizard.done.close': 'Go to overview',
    'wizard.error.retry': 'Try again',
    'wizard.link.received': 'Pairing link received. Please review and confirm.',

    'connection.title': 'Connection type',
    'connection.cloud': 'BrisalConnect Cloud (recommended)',
    'connection.cloud.detail': `Your computer automatically gets a secure, private address under ${BRISAL_CLOUD_DOMAIN}. No setup needed.`,
    'connection.cloud.active': `BrisalConnect Cloud – secure address under ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'BrisalConnect Cloud is selected.',
    'connection.custom': 'Own domain (for professionals and businesses)',
    'connection.custom.detail':
      'Your own Cloudflare tunnel under your domain. You manage the tunnel and DNS yourself.',
    'connection.custom.active': 'Own domain: {host}',
    'connection.custom.step1':
      'Create a tunnel in your Cloudflare account under Zero Trust › Networks › Tunnels.',
    'connection.custom.step2':
      'Add a public hostname with the service {origin} (this computer only, not Ollama directly).',
    'connection.custom.step3':
      'In WordPress, allow the same hostname as your own endpoint under Brisal AI › Local AI.',
    'connection.custom.host': 'Hostname',
    'connection.custom.token': 'Tunnel token',
    'connection.custom.token.keep': 'Enter again to change',
    'connection.custom.token.help':
      'The token is stored only in this computer’s keychain and is never shown or transmitted.',
    'connection.custom.save': 'Save own domain',
    'connection.custom.saved': 'Own domain saved. You can pair now.',
    'connection.locked': 'Disconnect first to change the connection type.',

    'settings.title': 'Settings',
    'settings.device': 'Device name (visible to the WordPress administrator)',
    'settings.save': 'Save',
    'settings.saved': 'Saved.',
    'settings.autostart': 'Start Brisal AI Local Connector at login',
    'settings.language': 'Language',
    'settings.diagnostics': 'Export diagnostics',
    'settings.diagnostics.hint': 'Contains technical details only – no texts, tokens or codes.',
    'settings.diagnostics.saved': 'Saved to: {path}',
    'settings.cleanup': 'Retry pending cleanup',
    'settings.cleanup.pending': 'Not all steps could be completed when disconnecting.',
    'settings.cleanup.done': 'Cleanup completed.',
    'settings.disconnect': 'Disconnect',
    'settings.disconnect.confirm':
      'Really disconnect from {host}? WordPress will no longer be able to use your local models.',
    'settings.disconnect.yes': 'Yes, disconnect',
    'settings.repair': 'Pair again',
    'settings.disconnected': 'The connection has been removed.',
    'settings.version': 'Version {version}',
    'settings.update': 'New version available: {version}',

    'images.title': 'Local images',
    'images.intro':
      'Allow individual plugins to create images on this computer. Nothing is installed or generated.',
    'images.no_site': 'Please connect WordPress with end-to-end encryption first.',
    'images.checking': 'Please wait. The model file and the connection are being checked.',
    'images.host': 'Website',
    'images.confirm': 'Confirm image permission',
    'images.product': 'Plugin',
    'images.file': 'Model file',
    'images.hash': 'Checksum of the model file',
    'images.workflow': 'Workflow revision',
    'images.adopts':
      'This confirmation adds image metadata to the existing pairing. No new pairing code is needed.',
    'images.consent':
      'I am allowed to use this model and confirm that ComfyUI uses this model file. I authorize the website and plugin as shown.',
    'images.ready': 'Local image generator is set up',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Advanced setting',
    'images.endpoint': 'Local ComfyUI address',
    'images.check': 'Check and open preview',
    'images.revoke_hint':
      'Revoking blocks further access. For running jobs a cancellation request is saved; this does not yet confirm that they have stopped.',
    'images.revoke': 'Revoke permission',
    'images.confirmed': 'Image permission saved',
    'images.revoked': 'Image permission revoked',
    'images.ollama_skip': 'Continue without Ollama',

    'zimages.recipe': 'Recipe',
    'zimages.sd1': 'SD 1.x checkpoint',
    'zimages.diffusion': 'Diffusion model',
    'zimages.encoder': 'Text encoder',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: one image, 256–2048 px in increments of 16, seed and 1–20 steps (default 8). No negative prompt.',
    'zimages.consent':
      'I am allowed to use these three files and confirm all three checksums and their assignment in ComfyUI. I authorize the website and plugin as shown.',
    'zimages.invalid': 'Please check the selected recipe and all its model files.',

    'maintenance.title': 'Recovery and maintenance',
    'maintenance.hint':
      'Unresolved jobs stay locked. No images are generated and no models are unloaded here. Cleanup only affects the connector’s own expired or revoked records.',
    'maintenance.cancel_contract':
      'Targeted cancellation in the back end: ComfyUI 0.42.0. With other versions, cancellation is only requested.',
    'maintenance.ack':
      'I have quit all other connector instances and confirm the selected maintenance action.',
    'maintenance.recover': 'Reopen the store safely',
    'maintenance.refresh': 'Refresh status',
    'maintenance.poll': 'Reconcile job',
    'maintenance.cancel': 'Request cancellation',
    'maintenance.cleanup': 'Clean up old records',
    'maintenance.change': 'Choose another model',
    'maintenance.change_hint':
      'Changing the model revokes existing image permissions and cancels jobs that have not started. Running or unresolved work must end first. The new model needs its own confirmation.',
    'maintenance.done': 'Maintenance step completed; status refreshed.',
    'maintenance.queued': 'Waiting',
    'maintenance.running': 'Running',
    'maintenance.stopping': 'Cancellation pending',
    'maintenance.cancelled': 'Cancelled',
    'maintenance.ready': 'Result available',
    'maintenance.failed': 'Failed',
    'maintenance.unknown': 'Unresolved – slot stays locked',
    'maintenance.unresolved_result': 'Result unresolved; no running computation detected',

    'error.generic': 'Unknown error. Please try again later or export diagnostics.',
    'error.invalid_code': 'The pairing code is invalid. It has eight characters, e.g. ABC7-K92P.',
    'error.invalid_link': 'The pairing link is invalid.',
    'error.not_confirmed': 'The pairing was not confirmed.',
    'error.invalid_site_url': 'Please enter a valid website address.',
    'error.insecure_site_url': 'The address must begin with https://.',
    'error.foreign_redirect':
      'The website redirects to another address. Please enter the final address.',
    'error.connector_api_missing':
      'Brisal AI (Morvane 1.1 or newer) is not active on this website.',
    'error.network':
      'The website cannot be reached. Please check the address and your internet connection.',
    'error.timeout': 'The website did not respond in time.',
    'error.invalid_response': 'The website returned an unexpected response.',
    'error.local_credentials_missing': 'The local credentials are missing. Please pair again.',
    'error.secret_store':
      'The credentials could not be stored securely. Please allow keychain access.',
    'error.config_contains_secret':
      'The website’s response contains something that looks like a secret, and is not saved.',
    'error.invalid_pair_response': 'The website’s response was incomplete or insecure.',
    'error.provisioning_unavailable':
      'The secure connection cannot be set up right now. The code stays valid – please try again later.',
    'error.provisioning_not_configured':
      'The Brisal AI connection service is not yet enabled for this version.',
    'error.dev_mode_required': 'This website is set up for development mode.',
    'error.provisioning_failed':
      'The secure connection could not be set up. Please create a new code.',
    'error.endpoint_zone_not_allowed':
      'This website’s connection zone is not allowed for this connector.',
    'error.custom_domain_not_allowed':
      'WordPress has not allowed your own domain. Please add it there under Brisal AI › Local AI.',
    'error.custom_tunnel_missing':
      'The tunnel token for “Own domain” is missing. Please enter it again in the settings.',
    'error.e2e_required':
      'This website does not support end-to-end encryption yet. Please update Brisal AI in WordPress.',
    'error.already_paired': 'A connection already exists. Please disconnect first.',
    'error.endpoint_not_confirmed': 'WordPress has not confirmed the connection yet.',
    'error.site_address_mismatch':
      'WordPress reports {host} as the address of this website. Please use this address – the code remains valid.',

    'error.pairing_code_invalid':
      'The code is invalid, has expired or has already been used. Please create a new code in WordPress.',
    'error.pairings_locked': 'Too many failed attempts. Please create a new code in WordPress.',
    'error.rate_limited': 'Too many attempts. Please wait a moment.',
    'error.protocol_unsupported':
      'This connector version does not match the WordPress version. Please update both.',
    'error.invalid_request':
      'WordPress rejected the connector’s request. Please update the connector and Brisal AI in WordPress.',
    'error.morvane_connector_crypto':
      'WordPress cannot encrypt the credentials securely on the server. Please ask your hosting provider to check the Sodium PHP extension.',
    'error.morvane_connector_store':
      'WordPress could not save the connection. Please create a new code and try again.',
    'error.morvane_pairing_store':
      'WordPress could not complete the pairing. Please create a new code and try again.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown': 'WordPress no longer knows this connector. Please pair again.',
    'error.unauthorized': 'The credentials were not accepted. Please pair again.',
    'error.morvane_connector_offline': 'WordPress cannot reach the connector yet.',

    'error.tunnel_binary_missing': 'The tunnel component is missing from this installation.',
    'error.tunnel_binary_unverified':
      'The tunnel component could not be verified and was not started.',
    'error.tunnel_spawn_failed': 'The tunnel component could not be started.',
    'error.tunnel_no_credential':
      'The credentials for the secure connection are missing. Please pair again.',
    'error.tunnel_exited': 'The secure connection was interrupted and is being restored.',
    'error.tunnel_listener_elsewhere':
      'The tunnel component listens on another address than the one it was given, so its connection cannot be checked.',
    'error.tunnel_not_connected': 'The secure connection is not up yet.',
    'error.endpoint_unverified':
      'The secure connection is up, but it is not yet confirmed that it leads to this computer.',

    'error.custom_hostname_invalid': 'Please enter a valid hostname, e.g. ai.example.com.',
    'error.custom_hostname_reserved':
      'This hostname belongs to BrisalConnect Cloud. Please use your own domain.',
    'error.custom_token_invalid':
      'The tunnel token is invalid. Please copy the complete token from the Cloudflare dashboard.',
    'error.no_pending_pairing': 'Please check your entries again.',
    'error.autostart': 'Autostart could not be changed.',
    'error.config': 'The setting could not be saved.',
    'error.diagnostics': 'Diagnostics could not be saved.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'The image permission has expired. Please check again.',
    'error.image_input_invalid': checkpointLimits,
    'error.image_job_conflict': needsReview,
    'error.image_job_unavailable': needsReview,
    'error.image_job_state_invalid': needsReview,
    'error.image_journal_locked': needsReview,
    'error.image_journal_invalid': needsReview,
    'error.image_backend_unconfirmed': needsReview,
    'error.image_capacity_busy': generatorBusy,
    'error.image_connector_paused': generatorBusy,
  },

  imageCheck: {
    unreachable:
      'ComfyUI cannot be reached at the configured local address. Please check ComfyUI and its address.',
    timeout: 'ComfyUI did not answer the metadata check within the time limit.',
    http: 'ComfyUI returned an HTTP error during the metadata check.',
    metadata: 'ComfyUI did not return valid metadata within the size limit.',
    node: 'A ComfyUI function required by the selected image recipe is missing.',
    schema: 'A ComfyUI function description does not match the reviewed image recipe.',
    choice: 'ComfyUI does not offer a selected model name or a required option.',
    range: 'The ComfyUI size or step limits do not match the reviewed image recipe.',
    file: 'A selected file cannot be read or does not match its model role.',
    changed: 'A file or the existing model assignment has changed. The approval was not saved.',
    notReady: 'The local pairing or job state is not ready for this approval.',
    diagnostics: 'Diagnostics',
  },

  imageStore: {
    reopened:
      'The image store was reopened automatically after an interrupted run. Existing image jobs are preserved.',
    unlimited: 'Until revoked',
    lifetime: 'Validity (days or unlimited)',
    recheck: 'Check files again',
    locked:
      'The image store is locked: another connector process may be running or a previous run did not close cleanly. Fully quit the previous app and check again; if it stays locked, open Recovery and maintenance.',
    journal:
      'The image store was not closed properly or is damaged. Please review recovery under Maintenance.',
    changed:
      'A model file or its metadata has changed. Open Change model, select the files and confirm their checksums again.',
    failed:
      'The local file check could not finish. Please check again; further details are available in diagnostics.',
  },

  finder: {
    title: 'Your models, ready to choose',
    kicker: 'LOCAL MODELS',
    intro:
      'Choose the files for your image recipe. No model is loaded and no image is generated yet.',
    action: 'Find models on this computer',
    searching: 'Looking in common ComfyUI folders …',
    found: '{count} model files found',
    suggested: 'For Z-Image Turbo',
    pending: 'Not checked yet',
    empty: 'No model files have been found here yet.',
    otherFolder: 'Search another folder',
    retry: 'Search again',
    apply: 'Use selection',
    close: 'Close',
    limited: 'The search reached a limit. Choose a specific model folder if needed.',
    unavailable: 'The search could not be completed. Please choose a model folder.',
    footer: 'The selection is only approved after the following checks and your confirmation.',
    selected: 'Selected',
    selectedCount: '{selected} of {total} files selected',
    emptyRole: 'No file has been found for this section yet.',
    local: 'The search stays on this computer.',
  },

  panel: {
    starting: 'Starting your connector',
    failed: 'The connector could not start.',
    keychain: 'Opening your keychain',
    checking_models: 'Checking model files',
    unlocking: 'Preparing your secure connection',
    startup_hint:
      'If the system asks, allow keychain access. This window remains responsive while you do so.',
    already_running:
      'Another Brisal AI connector is already running with the same data. Quit it, then restart this one.',
    image_startup_hint:
      'Large model files may take a little time. This window stays responsive; no image is generated.',
    restart: 'Restart',
    quit: 'Quit',
    local: 'ON THIS COMPUTER',
    model: 'Image model',
    approvals: 'Plugin permissions',
    allow: 'Allow a plugin',
    choose: 'Choose',
    empty: 'Not selected yet',
    details: 'Technical details',
    files: 'Model files',
    max_size: 'Max. image edge',
    grid: 'Size increments',
    steps: 'Default steps',
    selection: 'Change selection',
    until: 'Valid until',
    review_title: 'Review permission',
    ready: 'Ready',
    setup: 'Set up',
    review: 'Review',
    busy: 'Busy',
  },
};
