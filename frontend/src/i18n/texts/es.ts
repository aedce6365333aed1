// Spanish.
import type { Texts } from './de';

const needsReview =
  'Revisa el estado del modelo local o de las tareas. No se pueden conceder permisos nuevos.';
const generatorBusy = 'El generador de imágenes está procesando un paso.';
const checkpointLimits =
  'Checkpoint estándar completo de SD 1.x, un PNG, de texto a imagen. Las imágenes de referencia y la edición aún no están disponibles.';
const removedBySite = 'La conexión se ha eliminado en WordPress.';

export const es: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Modo de desarrollo',

    'nav.back': 'Atrás',
    'nav.settings': 'Ajustes',

    'ollama.title': 'Ollama',
    'ollama.running': 'Detectado',
    'ollama.stopped': 'No se está ejecutando',
    'ollama.not_installed': 'No instalado',
    'ollama.incompatible': 'Versión demasiado antigua',
    'ollama.version': 'Versión {version}',
    'ollama.hint.stopped': 'Inicia Ollama.',
    'ollama.hint.not_installed': 'Instala primero Ollama desde ollama.com.',
    'ollama.hint.incompatible': 'Actualiza Ollama (0.5 o posterior).',
    'ollama.open': 'Abrir Ollama',

    'models.title': 'Modelos',
    'models.count': '{count} modelos disponibles',
    'models.one': '1 modelo disponible',
    'models.none': 'No hay modelos disponibles',
    'models.more': '+ más modelos disponibles',
    'models.enabled': 'Disponibles para WordPress',
    'models.manage': 'Gestionar modelos',
    'models.refresh': 'Actualizar modelos',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Aún no conectado',
    'wp.pairing': 'Vinculación en curso',
    'wp.connected': 'Conectado',
    'wp.offline': 'No disponible',
    'wp.revoked': 'Desconectado',
    'wp.connect': 'Conectar WordPress',
    'wp.retry_in': 'Próximo intento en {seconds} s',
    'wp.e2e': 'Cifrado de extremo a extremo',
    'wp.no_e2e': 'Sin cifrado de extremo a extremo (modo de desarrollo)',

    'tunnel.title': 'Conexión segura',
    'tunnel.connected': 'Activa',
    'tunnel.connecting': 'Conectando',
    'tunnel.disconnected': 'Desconectada',
    'tunnel.disabled': 'Directa (modo de desarrollo)',

    'load.title': 'Solicitudes',
    'load.value': '{active} en curso · {queued} en espera',

    'action.check': 'Comprobar conexión',
    'action.pause': 'Pausar',
    'action.resume': 'Reanudar',
    'action.paused':
      'El conector está en pausa; mientras tanto, WordPress usa sus proveedores alternativos.',
    'action.checking': 'Comprobando…',

    'check.ok': 'Todo está en orden.',
    'check.failed': 'La comprobación ha detectado un problema.',

    'wizard.title': 'Conectar WordPress',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Sitio web',
    'wizard.step.confirm': 'Confirmar',
    'wizard.step.done': 'Listo',
    'wizard.ollama.ok': 'Ollama se está ejecutando. Sigamos con tu sitio de WordPress.',
    'wizard.ollama.recheck': 'Volver a comprobar',
    'wizard.next': 'Siguiente',
    'wizard.site.label': 'Dirección de WordPress',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Usar {host}',
    'wizard.code.label': 'Código de vinculación',
    'wizard.code.help':
      'Genera el código en WordPress, en «Brisal AI › IA local». Es válido durante 10 minutos.',
    'wizard.confirm.question': '¿Conectar con este sitio web?',
    'wizard.confirm.explain':
      'El conector permite que este sitio use tus modelos de IA locales. Conecta solo sitios que administres tú.',
    'wizard.confirm.insecure': 'Conexión sin cifrar: solo se permite en el modo de desarrollo.',
    'wizard.confirm.button': 'Conectar con {host}',
    'wizard.cancel': 'Cancelar',
    'wizard.working': 'Configurando la conexión…',
    'wizard.done.title': 'Conectado',
    'wizard.done.text': 'WordPress ya puede usar tus modelos locales.',
    'wizard.done.pending':
      'Vinculado. WordPress lo confirmará en cuanto se establezca la conexión segura.',
    'wizard.done.close': 'Ir al resumen',
    'wizard.error.retry': 'Reintentar',
    'wizard.link.received': 'Enlace de vinculación recibido. Revísalo y confirma.',

    'connection.title': 'Tipo de conexión',
    'connection.cloud': 'BrisalConnect Cloud (recomendado)',
    'connection.cloud.detail': `Tu equipo recibe automáticamente una dirección privada y segura en ${BRISAL_CLOUD_DOMAIN}. No hay que configurar nada.`,
    'connection.cloud.active': `BrisalConnect Cloud: dirección segura en ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'Se ha seleccionado BrisalConnect Cloud.',
    'connection.custom': 'Dominio propio (para profesionales y empresas)',
    'connection.custom.detail':
      'Tu propio túnel de Cloudflare en tu dominio. Tú gestionas el túnel y el DNS.',
    'connection.custom.active': 'Dominio propio: {host}',
    'connection.custom.step1':
      'Crea un túnel en tu cuenta de Cloudflare, en Zero Trust › Redes › Túneles.',
    'connection.custom.step2':
      'Añade un nombre de host público con el servicio {origin} (solo este equipo, no Ollama directamente).',
    'connection.custom.step3':
      'En WordPress, en Brisal AI › IA local, autoriza ese mismo nombre de host como endpoint propio.',
    'connection.custom.host': 'Nombre de host',
    'connection.custom.token': 'Token del túnel',
    'connection.custom.token.keep': 'Vuelve a introducirlo para cambiarlo',
    'connection.custom.token.help':
      'El token solo se guarda en el llavero de este equipo y nunca se muestra ni se transmite.',
    'connection.custom.save': 'Guardar dominio propio',
    'connection.custom.saved': 'Dominio propio guardado. Ya puedes vincular.',
    'connection.locked': 'Para cambiar el tipo de conexión, desconéctate primero.',

    'settings.title': 'Ajustes',
    'settings.device': 'Nombre del dispositivo (lo ve el administrador de WordPress)',
    'settings.save': 'Guardar',
    'settings.saved': 'Guardado.',
    'settings.autostart': 'Abrir Brisal AI Local Connector al iniciar sesión',
    'settings.language': 'Idioma',
    'settings.diagnostics': 'Exportar diagnóstico',
    'settings.diagnostics.hint': 'Solo contiene datos técnicos: ni textos, ni tokens, ni códigos.',
    'settings.diagnostics.saved': 'Guardado en: {path}',
    'settings.cleanup': 'Reintentar la limpieza pendiente',
    'settings.cleanup.pending': 'No se pudieron completar todos los pasos al desconectar.',
    'settings.cleanup.done': 'Limpieza completada.',
    'settings.disconnect': 'Desconectar',
    'settings.disconnect.confirm':
      '¿Seguro que quieres desconectarte de {host}? WordPress ya no podrá usar tus modelos locales.',
    'settings.disconnect.yes': 'Sí, desconectar',
    'settings.repair': 'Volver a vincular',
    'settings.disconnected': 'Se ha eliminado la conexión.',
    'settings.version': 'Versión {version}',
    'settings.update': 'Nueva versión disponible: {version}',

    'images.title': 'Imágenes locales',
    'images.intro':
      'Permite que determinados plugins creen imágenes en este equipo. No se instala ni se genera nada.',
    'images.no_site': 'Conecta primero WordPress con cifrado de extremo a extremo.',
    'images.checking':
      'Espera un momento. Se están comprobando el archivo del modelo y la conexión.',
    'images.host': 'Sitio web',
    'images.confirm': 'Confirmar permiso',
    'images.product': 'Plugin',
    'images.file': 'Archivo del modelo',
    'images.hash': 'Suma de verificación del archivo',
    'images.workflow': 'Revisión del flujo de trabajo',
    'images.adopts':
      'Esta confirmación añade metadatos de imagen a la vinculación existente. No hace falta un código nuevo.',
    'images.consent':
      'Tengo derecho a usar este modelo y confirmo que ComfyUI usa este archivo. Autorizo el sitio web y el plugin indicados.',
    'images.ready': 'Generador de imágenes local configurado',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Ajuste avanzado',
    'images.endpoint': 'Dirección local de ComfyUI',
    'images.check': 'Comprobar y abrir la vista previa',
    'images.revoke_hint':
      'La revocación bloquea nuevos accesos. En las tareas en curso se guarda una solicitud de cancelación, lo que aún no confirma que se hayan detenido.',
    'images.revoke': 'Revocar permiso',
    'images.confirmed': 'Permiso de imágenes guardado',
    'images.revoked': 'Permiso de imágenes revocado',
    'images.ollama_skip': 'Continuar sin Ollama',

    'zimages.recipe': 'Receta',
    'zimages.sd1': 'Checkpoint de SD 1.x',
    'zimages.diffusion': 'Modelo de difusión',
    'zimages.encoder': 'Codificador de texto',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: una imagen, 256–2048 px en múltiplos de 16, semilla y 1–20 pasos (8 por defecto). Sin prompt negativo.',
    'zimages.consent':
      'Tengo derecho a usar estos tres archivos y confirmo las tres sumas de verificación y su asignación en ComfyUI. Autorizo el sitio web y el plugin indicados.',
    'zimages.invalid': 'Revisa la receta elegida y todos sus archivos de modelo.',

    'maintenance.title': 'Recuperación y mantenimiento',
    'maintenance.hint':
      'Las tareas sin aclarar siguen bloqueadas. Aquí no se generan imágenes ni se retiran modelos de la memoria. La limpieza solo afecta a los registros propios caducados o revocados.',
    'maintenance.cancel_contract':
      'Cancelación selectiva en el backend: ComfyUI 0.42.0. En otras versiones solo se solicita la cancelación.',
    'maintenance.ack':
      'He cerrado las demás instancias del conector y confirmo la acción de mantenimiento elegida.',
    'maintenance.recover': 'Reabrir el almacén de forma segura',
    'maintenance.refresh': 'Actualizar estado',
    'maintenance.poll': 'Sincronizar tarea',
    'maintenance.cancel': 'Solicitar cancelación',
    'maintenance.cleanup': 'Limpiar registros antiguos',
    'maintenance.change': 'Elegir otro modelo',
    'maintenance.change_hint':
      'Cambiar de modelo revoca los permisos de imágenes actuales y cancela las tareas no iniciadas. Antes deben terminar las tareas en curso o sin aclarar. El modelo nuevo necesita su propia confirmación.',
    'maintenance.done': 'Paso de mantenimiento completado; estado actualizado.',
    'maintenance.queued': 'En espera',
    'maintenance.running': 'En curso',
    'maintenance.stopping': 'Cancelación pendiente',
    'maintenance.cancelled': 'Cancelada',
    'maintenance.ready': 'Resultado disponible',
    'maintenance.failed': 'Fallida',
    'maintenance.unknown': 'Sin aclarar: la plaza sigue bloqueada',
    'maintenance.unresolved_result': 'Resultado sin aclarar; no se detecta ningún cálculo en curso',

    'error.generic': 'Error desconocido. Inténtalo más tarde o exporta un diagnóstico.',
    'error.invalid_code':
      'El código de vinculación no es válido. Tiene ocho caracteres, p. ej., ABC7-K92P.',
    'error.invalid_link': 'El enlace de vinculación no es válido.',
    'error.not_confirmed': 'No se ha confirmado la vinculación.',
    'error.invalid_site_url': 'Introduce una dirección web válida.',
    'error.insecure_site_url': 'La dirección debe empezar por https://.',
    'error.foreign_redirect':
      'El sitio redirige a otra dirección. Introduce la dirección definitiva.',
    'error.connector_api_missing':
      'Brisal AI (Morvane 1.1 o posterior) no está activo en este sitio.',
    'error.network':
      'No se puede acceder al sitio. Comprueba la dirección y tu conexión a Internet.',
    'error.timeout': 'El sitio no ha respondido a tiempo.',
    'error.invalid_response': 'El sitio ha devuelto una respuesta inesperada.',
    'error.local_credentials_missing': 'Faltan las credenciales locales. Vuelve a vincular.',
    'error.secret_store':
      'No se pudieron guardar las credenciales de forma segura. Permite el acceso al llavero.',
    'error.config_contains_secret':
      'La respuesta del sitio web contiene algo que parece un secreto y no se guarda.',
    'error.invalid_pair_response': 'La respuesta del sitio estaba incompleta o no era segura.',
    'error.provisioning_unavailable':
      'Ahora mismo no se puede configurar la conexión segura. El código sigue siendo válido; inténtalo más tarde.',
    'error.provisioning_not_configured':
      'El servicio de conexión de Brisal AI aún no está habilitado para esta versión.',
    'error.dev_mode_required': 'Este sitio está configurado para el modo de desarrollo.',
    'error.provisioning_failed':
      'No se pudo configurar la conexión segura. Genera un código nuevo.',
    'error.endpoint_zone_not_allowed':
      'La zona de conexión de este sitio no está autorizada para este conector.',
    'error.custom_domain_not_allowed':
      'WordPress no ha autorizado tu dominio. Añádelo allí, en Brisal AI › IA local.',
    'error.custom_tunnel_missing':
      'Falta el token del túnel para «Dominio propio». Vuelve a introducirlo en los ajustes.',
    'error.e2e_required':
      'Este sitio aún no admite el cifrado de extremo a extremo. Actualiza Brisal AI en WordPress.',
    'error.already_paired': 'Ya existe una conexión. Desconéctate primero.',
    'error.endpoint_not_confirmed': 'WordPress aún no ha confirmado la conexión.',
    'error.site_address_mismatch':
      'Según WordPress, la dirección de este sitio es {host}. Usa esa dirección; el código sigue siendo válido.',

    'error.pairing_code_invalid':
      'El código no es válido, ha caducado o ya se ha usado. Genera uno nuevo en WordPress.',
    'error.pairings_locked': 'Demasiados intentos fallidos. Genera un código nuevo en WordPress.',
    'error.rate_limited': 'Demasiados intentos. Espera un momento.',
    'error.protocol_unsupported':
      'Esta versión del conector no es compatible con la de WordPress. Actualiza ambas.',
    'error.invalid_request':
      'WordPress ha rechazado la solicitud del conector. Actualiza el conector y Brisal AI en WordPress.',
    'error.morvane_connector_crypto':
      'WordPress no puede cifrar las credenciales de forma segura en el servidor. Pide a tu proveedor de alojamiento que revise la extensión Sodium de PHP.',
    'error.morvane_connector_store':
      'WordPress no pudo guardar la conexión. Genera un código nuevo y vuelve a intentarlo.',
    'error.morvane_pairing_store':
      'WordPress no pudo completar la vinculación. Genera un código nuevo y vuelve a intentarlo.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown': 'WordPress ya no reconoce este conector. Vuelve a vincular.',
    'error.unauthorized': 'No se han aceptado las credenciales. Vuelve a vincular.',
    'error.morvane_connector_offline': 'WordPress aún no puede acceder al conector.',

    'error.tunnel_binary_missing': 'Falta el componente del túnel en esta instalación.',
    'error.tunnel_binary_unverified':
      'No se pudo verificar el componente del túnel y no se ha iniciado.',
    'error.tunnel_spawn_failed': 'No se pudo iniciar el componente del túnel.',
    'error.tunnel_no_credential':
      'Faltan las credenciales de la conexión segura. Vuelve a vincular.',
    'error.tunnel_exited': 'La conexión segura se ha interrumpido y se está restableciendo.',
    'error.tunnel_listener_elsewhere':
      'El componente del túnel escucha en una dirección distinta de la indicada, por lo que no se puede comprobar su conexión.',
    'error.tunnel_not_connected': 'La conexión segura aún no se ha establecido.',
    'error.endpoint_unverified':
      'La conexión segura está establecida, pero aún no se ha comprobado que lleve a este equipo.',

    'error.custom_hostname_invalid': 'Introduce un nombre de host válido, p. ej., ia.example.com.',
    'error.custom_hostname_reserved':
      'Este nombre de host pertenece a BrisalConnect Cloud. Usa un dominio propio.',
    'error.custom_token_invalid':
      'El token del túnel no es válido. Cópialo entero desde el panel de Cloudflare.',
    'error.no_pending_pairing': 'Vuelve a revisar los datos introducidos.',
    'error.autostart': 'No se pudo cambiar el inicio automático.',
    'error.config': 'No se pudo guardar el ajuste.',
    'error.diagnostics': 'No se pudo guardar el diagnóstico.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'El permiso de imágenes ha caducado. Vuelve a comprobarlo.',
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
      'No se puede acceder a ComfyUI en la dirección local configurada. Comprueba ComfyUI y su dirección.',
    timeout: 'ComfyUI no ha respondido a tiempo a la comprobación de metadatos.',
    http: 'ComfyUI ha devuelto un error HTTP al comprobar los metadatos.',
    metadata: 'ComfyUI no ha devuelto metadatos válidos dentro del límite de tamaño.',
    node: 'Falta una función de ComfyUI que necesita la receta elegida.',
    schema: 'La descripción de una función de ComfyUI no coincide con la receta revisada.',
    choice: 'ComfyUI no ofrece un nombre de modelo elegido o una opción necesaria.',
    range: 'Los límites de tamaño o de pasos de ComfyUI no coinciden con la receta revisada.',
    file: 'Un archivo elegido no se puede leer o no corresponde a su función en el modelo.',
    changed:
      'Ha cambiado un archivo o la asignación actual del modelo. El permiso no se ha guardado.',
    notReady:
      'La vinculación local o el estado de las tareas aún no permiten conceder este permiso.',
    diagnostics: 'Diagnóstico',
  },

  imageStore: {
    reopened:
      'El almacén de imágenes se ha reabierto automáticamente tras una ejecución interrumpida. Las tareas existentes se conservan.',
    unlimited: 'Hasta su revocación',
    lifetime: 'Validez (días o ilimitada)',
    recheck: 'Volver a comprobar los archivos',
    locked:
      'El almacén de imágenes está bloqueado: hay otro proceso del conector en marcha o la última ejecución no terminó bien. Cierra por completo la aplicación anterior y vuelve a comprobarlo; si sigue bloqueado, abre «Recuperación y mantenimiento».',
    journal:
      'El almacén de imágenes no se cerró correctamente o está dañado. Consulta «Recuperación y mantenimiento».',
    changed:
      'Un archivo del modelo o sus metadatos han cambiado. Abre «Elegir otro modelo», selecciona los archivos y vuelve a confirmar sus sumas de verificación.',
    failed:
      'No se pudo completar la comprobación local de archivos. Vuelve a intentarlo; hay más detalles en el diagnóstico.',
  },

  finder: {
    title: 'Tus modelos, a mano',
    kicker: 'MODELOS LOCALES',
    intro:
      'Elige los archivos de tu receta. Aún no se carga ningún modelo ni se genera ninguna imagen.',
    action: 'Buscar modelos en este equipo',
    searching: 'Buscando en las carpetas habituales de ComfyUI…',
    found: 'Archivos de modelo encontrados: {count}',
    suggested: 'Para Z-Image Turbo',
    pending: 'Aún sin comprobar',
    empty: 'Aquí aún no se han encontrado archivos de modelo.',
    otherFolder: 'Buscar en otra carpeta',
    retry: 'Volver a buscar',
    apply: 'Usar selección',
    close: 'Cerrar',
    limited:
      'La búsqueda ha alcanzado un límite. Si hace falta, elige una carpeta de modelos concreta.',
    unavailable: 'No se pudo completar la búsqueda. Elige una carpeta de modelos.',
    footer: 'La selección solo se autoriza tras las comprobaciones y tu confirmación.',
    selected: 'Seleccionado',
    selectedCount: 'Archivos elegidos: {selected} de {total}',
    emptyRole: 'Aún no se ha encontrado ningún archivo para esta sección.',
    local: 'La búsqueda no sale de este equipo.',
  },

  panel: {
    starting: 'Iniciando el conector',
    failed: 'No se pudo iniciar el conector.',
    keychain: 'Abriendo el llavero',
    checking_models: 'Comprobando los archivos',
    unlocking: 'Preparando la conexión segura',
    startup_hint:
      'Si el sistema lo pide, permite el acceso al llavero. Mientras tanto puedes seguir usando esta ventana.',
    already_running:
      'Ya hay otro conector de Brisal AI en marcha con los mismos datos. Ciérralo y luego reinicia este.',
    image_startup_hint:
      'Comprobar archivos de modelo grandes puede tardar un poco. Puedes seguir usando esta ventana; no se genera ninguna imagen.',
    restart: 'Reiniciar',
    quit: 'Salir',
    local: 'EN ESTE EQUIPO',
    model: 'Modelo de imagen',
    approvals: 'Permisos de plugins',
    allow: 'Autorizar un plugin',
    choose: 'Elegir',
    empty: 'Aún sin elegir',
    details: 'Detalles técnicos',
    files: 'Archivos del modelo',
    max_size: 'Lado máximo',
    grid: 'Incremento de tamaño',
    steps: 'Pasos por defecto',
    selection: 'Cambiar selección',
    until: 'Válido hasta el',
    review_title: 'Revisar permiso',
    ready: 'Listo',
    setup: 'Configurar',
    review: 'Revisar',
    busy: 'Ocupado',
  },
};
