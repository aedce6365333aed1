// Italian.
import type { Texts } from './de';

const needsReview =
  'Controlla lo stato del modello locale o dei lavori. Non è possibile concedere nuove autorizzazioni.';
const generatorBusy = 'Il generatore di immagini sta elaborando un passaggio.';
const checkpointLimits =
  'Checkpoint SD 1.x standard completo, un PNG, da testo a immagine. Immagini di riferimento e modifica non sono ancora disponibili.';
const removedBySite = 'La connessione è stata rimossa in WordPress.';

export const it: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Modalità di sviluppo',

    'nav.back': 'Indietro',
    'nav.settings': 'Impostazioni',

    'ollama.title': 'Ollama',
    'ollama.running': 'Rilevato',
    'ollama.stopped': 'Non in esecuzione',
    'ollama.not_installed': 'Non installato',
    'ollama.incompatible': 'Versione troppo vecchia',
    'ollama.version': 'Versione {version}',
    'ollama.hint.stopped': 'Avvia Ollama.',
    'ollama.hint.not_installed': 'Installa prima Ollama da ollama.com.',
    'ollama.hint.incompatible': 'Aggiorna Ollama (versione 0.5 o successiva).',
    'ollama.open': 'Apri Ollama',

    'models.title': 'Modelli',
    'models.count': '{count} modelli disponibili',
    'models.one': '1 modello disponibile',
    'models.none': 'Nessun modello disponibile',
    'models.more': '+ altri modelli disponibili',
    'models.enabled': 'Disponibili per WordPress',
    'models.manage': 'Gestisci modelli',
    'models.refresh': 'Aggiorna modelli',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Non ancora connesso',
    'wp.pairing': 'Abbinamento in corso',
    'wp.connected': 'Connesso',
    'wp.offline': 'Non raggiungibile',
    'wp.revoked': 'Disconnesso',
    'wp.connect': 'Connetti WordPress',
    'wp.retry_in': 'Prossimo tentativo tra {seconds} s',
    'wp.e2e': 'Crittografia end-to-end',
    'wp.no_e2e': 'Senza crittografia end-to-end (modalità di sviluppo)',

    'tunnel.title': 'Connessione sicura',
    'tunnel.connected': 'Attiva',
    'tunnel.connecting': 'Connessione in corso',
    'tunnel.disconnected': 'Disconnessa',
    'tunnel.disabled': 'Diretta (modalità di sviluppo)',

    'load.title': 'Richieste',
    'load.value': '{active} in corso · {queued} in attesa',

    'action.check': 'Verifica connessione',
    'action.pause': 'Metti in pausa',
    'action.resume': 'Riprendi',
    'action.paused':
      'Il connettore è in pausa: nel frattempo WordPress usa i suoi provider di riserva.',
    'action.checking': 'Verifica in corso…',

    'check.ok': 'È tutto a posto.',
    'check.failed': 'La verifica ha rilevato un problema.',

    'wizard.title': 'Connetti WordPress',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Sito',
    'wizard.step.confirm': 'Conferma',
    'wizard.step.done': 'Fine',
    'wizard.ollama.ok': 'Ollama è in esecuzione. Passiamo al tuo sito WordPress.',
    'wizard.ollama.recheck': 'Verifica di nuovo',
    'wizard.next': 'Avanti',
    'wizard.site.label': 'Indirizzo di WordPress',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Usa {host}',
    'wizard.code.label': 'Codice di abbinamento',
    'wizard.code.help':
      'Genera il codice in WordPress, in «Brisal AI › IA locale». È valido per 10 minuti.',
    'wizard.confirm.question': 'Vuoi connetterti a questo sito?',
    'wizard.confirm.explain':
      'Il connettore consente a questo sito di usare i tuoi modelli di IA locali. Connetti solo siti che gestisci personalmente.',
    'wizard.confirm.insecure':
      'Connessione non crittografata: è consentita solo in modalità di sviluppo.',
    'wizard.confirm.button': 'Connetti a {host}',
    'wizard.cancel': 'Annulla',
    'wizard.working': 'Configurazione della connessione…',
    'wizard.done.title': 'Connesso',
    'wizard.done.text': 'Ora WordPress può usare i tuoi modelli locali.',
    'wizard.done.pending':
      'Abbinamento eseguito. WordPress lo confermerà non appena la connessione sicura sarà attiva.',
    'wizard.done.close': 'Vai alla panoramica',
    'wizard.error.retry': 'Riprova',
    'wizard.link.received': 'Link di abbinamento ricevuto. Controlla e conferma.',

    'connection.title': 'Tipo di connessione',
    'connection.cloud': 'BrisalConnect Cloud (consigliato)',
    'connection.cloud.detail': `Il tuo computer riceve automaticamente un indirizzo privato e sicuro su ${BRISAL_CLOUD_DOMAIN}. Non serve alcuna configurazione.`,
    'connection.cloud.active': `BrisalConnect Cloud – indirizzo sicuro su ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'È selezionato BrisalConnect Cloud.',
    'connection.custom': 'Dominio proprio (per professionisti e aziende)',
    'connection.custom.detail':
      'Un tuo tunnel Cloudflare sul tuo dominio. Tunnel e DNS li gestisci tu.',
    'connection.custom.active': 'Dominio proprio: {host}',
    'connection.custom.step1':
      'Crea un tunnel nel tuo account Cloudflare, in Zero Trust › Reti › Tunnel.',
    'connection.custom.step2':
      'Aggiungi un nome host pubblico con il servizio {origin} (solo questo computer, non direttamente Ollama).',
    'connection.custom.step3':
      'In WordPress, in Brisal AI › IA locale, autorizza lo stesso nome host come endpoint proprio.',
    'connection.custom.host': 'Nome host',
    'connection.custom.token': 'Token del tunnel',
    'connection.custom.token.keep': 'Reinseriscilo per modificarlo',
    'connection.custom.token.help':
      'Il token viene salvato solo nel portachiavi di questo computer e non viene mai mostrato né trasmesso.',
    'connection.custom.save': 'Salva dominio',
    'connection.custom.saved': 'Dominio salvato. Ora puoi eseguire l’abbinamento.',
    'connection.locked': 'Per cambiare il tipo di connessione, prima disconnettiti.',

    'settings.title': 'Impostazioni',
    'settings.device': 'Nome del dispositivo (visibile all’amministratore di WordPress)',
    'settings.save': 'Salva',
    'settings.saved': 'Salvato.',
    'settings.autostart': 'Avvia Brisal AI Local Connector all’accesso',
    'settings.language': 'Lingua',
    'settings.diagnostics': 'Esporta diagnostica',
    'settings.diagnostics.hint': 'Contiene solo dati tecnici: nessun testo, token o codice.',
    'settings.diagnostics.saved': 'Salvato in: {path}',
    'settings.cleanup': 'Ripeti la pulizia in sospeso',
    'settings.cleanup.pending':
      'Non è stato possibile completare tutti i passaggi della disconnessione.',
    'settings.cleanup.done': 'Pulizia completata.',
    'settings.disconnect': 'Disconnetti',
    'settings.disconnect.confirm':
      'Vuoi davvero disconnetterti da {host}? WordPress non potrà più usare i tuoi modelli locali.',
    'settings.disconnect.yes': 'Sì, disconnetti',
    'settings.repair': 'Abbina di nuovo',
    'settings.disconnected': 'La connessione è stata rimossa.',
    'settings.version': 'Versione {version}',
    'settings.update': 'Nuova versione disponibile: {version}',

    'images.title': 'Immagini locali',
    'images.intro':
      'Consenti a singoli plugin di creare immagini su questo computer. Non viene installato né generato nulla.',
    'images.no_site': 'Connetti prima WordPress con la crittografia end-to-end.',
    'images.checking': 'Attendi. È in corso la verifica del file del modello e della connessione.',
    'images.host': 'Sito',
    'images.confirm': 'Conferma autorizzazione',
    'images.product': 'Plugin',
    'images.file': 'File del modello',
    'images.hash': 'Checksum del file del modello',
    'images.workflow': 'Revisione del workflow',
    'images.adopts':
      'Questa conferma aggiunge i metadati delle immagini all’abbinamento esistente. Non serve un nuovo codice.',
    'images.consent':
      'Ho il diritto di usare questo modello e confermo che ComfyUI usa questo file. Autorizzo il sito e il plugin indicati.',
    'images.ready': 'Generatore di immagini locale configurato',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Impostazione avanzata',
    'images.endpoint': 'Indirizzo locale di ComfyUI',
    'images.check': 'Verifica e apri l’anteprima',
    'images.revoke_hint':
      'La revoca blocca ulteriori accessi. Per i lavori in corso viene salvata una richiesta di annullamento, che non conferma ancora l’arresto del calcolo.',
    'images.revoke': 'Revoca autorizzazione',
    'images.confirmed': 'Autorizzazione per le immagini salvata',
    'images.revoked': 'Autorizzazione per le immagini revocata',
    'images.ollama_skip': 'Continua senza Ollama',

    'zimages.recipe': 'Ricetta',
    'zimages.sd1': 'Checkpoint SD 1.x',
    'zimages.diffusion': 'Modello di diffusione',
    'zimages.encoder': 'Encoder di testo',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: un’immagine, 256–2048 px a multipli di 16, seed e 1–20 passi (valore predefinito: 8). Nessun prompt negativo.',
    'zimages.consent':
      'Ho il diritto di usare questi tre file e confermo i tre checksum e la loro assegnazione in ComfyUI. Autorizzo il sito e il plugin indicati.',
    'zimages.invalid': 'Controlla la ricetta scelta e tutti i relativi file del modello.',

    'maintenance.title': 'Ripristino e manutenzione',
    'maintenance.hint':
      'I lavori con stato incerto restano bloccati. Qui non si generano immagini e non si rimuovono modelli dalla memoria. La pulizia riguarda solo i dati scaduti o revocati del connettore.',
    'maintenance.cancel_contract':
      'Annullamento mirato nel backend: ComfyUI 0.42.0. Con altre versioni l’annullamento viene solo richiesto.',
    'maintenance.ack':
      'Ho chiuso le altre istanze del connettore e confermo l’operazione di manutenzione scelta.',
    'maintenance.recover': 'Riapri l’archivio in sicurezza',
    'maintenance.refresh': 'Aggiorna stato',
    'maintenance.poll': 'Sincronizza lavoro',
    'maintenance.cancel': 'Richiedi annullamento',
    'maintenance.cleanup': 'Elimina i vecchi dati',
    'maintenance.change': 'Scegli un altro modello',
    'maintenance.change_hint':
      'Il cambio di modello revoca le autorizzazioni esistenti e annulla i lavori non ancora avviati. I lavori in corso o incerti devono prima terminare. Il nuovo modello richiede una conferma a parte.',
    'maintenance.done': 'Operazione di manutenzione completata; stato aggiornato.',
    'maintenance.queued': 'In attesa',
    'maintenance.running': 'In corso',
    'maintenance.stopping': 'Annullamento in sospeso',
    'maintenance.cancelled': 'Annullato',
    'maintenance.ready': 'Risultato disponibile',
    'maintenance.failed': 'Non riuscito',
    'maintenance.unknown': 'Stato incerto: il posto resta bloccato',
    'maintenance.unresolved_result': 'Risultato incerto; nessun calcolo in corso rilevato',

    'error.generic': 'Errore sconosciuto. Riprova più tardi o esporta la diagnostica.',
    'error.invalid_code':
      'Il codice di abbinamento non è valido. È di otto caratteri, ad es. ABC7-K92P.',
    'error.invalid_link': 'Il link di abbinamento non è valido.',
    'error.not_confirmed': 'L’abbinamento non è stato confermato.',
    'error.invalid_site_url': 'Inserisci un indirizzo web valido.',
    'error.insecure_site_url': 'L’indirizzo deve iniziare con https://.',
    'error.foreign_redirect':
      'Il sito reindirizza a un altro indirizzo. Inserisci l’indirizzo definitivo.',
    'error.connector_api_missing':
      'Brisal AI (Morvane 1.1 o versione successiva) non è attivo su questo sito.',
    'error.network':
      'Il sito non è raggiungibile. Controlla l’indirizzo e la connessione a Internet.',
    'error.timeout': 'Il sito non ha risposto in tempo.',
    'error.invalid_response': 'Il sito ha restituito una risposta imprevista.',
    'error.local_credentials_missing': 'Mancano le credenziali locali. Ripeti l’abbinamento.',
    'error.secret_store':
      'Impossibile salvare le credenziali in modo sicuro. Consenti l’accesso al portachiavi.',
    'error.config_contains_secret':
      'La risposta del sito contiene qualcosa che sembra un segreto e non viene salvata.',
    'error.invalid_pair_response': 'La risposta del sito era incompleta o non sicura.',
    'error.provisioning_unavailable':
      'Al momento non è possibile configurare la connessione sicura. Il codice resta valido: riprova più tardi.',
    'error.provisioning_not_configured':
      'Il servizio di connessione Brisal AI non è ancora abilitato per questa versione.',
    'error.dev_mode_required': 'Questo sito è configurato per la modalità di sviluppo.',
    'error.provisioning_failed':
      'Impossibile configurare la connessione sicura. Genera un nuovo codice.',
    'error.endpoint_zone_not_allowed':
      'La zona di connessione di questo sito non è autorizzata per questo connettore.',
    'error.custom_domain_not_allowed':
      'WordPress non ha autorizzato il tuo dominio. Aggiungilo in Brisal AI › IA locale.',
    'error.custom_tunnel_missing':
      'Manca il token del tunnel per «Dominio proprio». Reinseriscilo nelle impostazioni.',
    'error.e2e_required':
      'Questo sito non supporta ancora la crittografia end-to-end. Aggiorna Brisal AI in WordPress.',
    'error.already_paired': 'Esiste già una connessione. Prima disconnettiti.',
    'error.endpoint_not_confirmed': 'WordPress non ha ancora confermato la connessione.',
    'error.site_address_mismatch':
      'Secondo WordPress l’indirizzo di questo sito è {host}. Usa questo indirizzo: il codice resta valido.',

    'error.pairing_code_invalid':
      'Il codice non è valido, è scaduto o è già stato usato. Generane uno nuovo in WordPress.',
    'error.pairings_locked': 'Troppi tentativi non riusciti. Genera un nuovo codice in WordPress.',
    'error.rate_limited': 'Troppi tentativi. Attendi un momento.',
    'error.protocol_unsupported':
      'Questa versione del connettore non è compatibile con quella di WordPress. Aggiornale entrambe.',
    'error.invalid_request':
      'WordPress ha rifiutato la richiesta del connettore. Aggiorna il connettore e Brisal AI in WordPress.',
    'error.morvane_connector_crypto':
      'WordPress non riesce a crittografare in modo sicuro le credenziali sul server. Chiedi al tuo provider di hosting di controllare l’estensione PHP Sodium.',
    'error.morvane_connector_store':
      'WordPress non ha potuto salvare la connessione. Genera un nuovo codice e riprova.',
    'error.morvane_pairing_store':
      'WordPress non ha potuto completare l’abbinamento. Genera un nuovo codice e riprova.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown':
      'WordPress non riconosce più questo connettore. Ripeti l’abbinamento.',
    'error.unauthorized': 'Le credenziali non sono state accettate. Ripeti l’abbinamento.',
    'error.morvane_connector_offline': 'WordPress non riesce ancora a raggiungere il connettore.',

    'error.tunnel_binary_missing': 'In questa installazione manca il componente del tunnel.',
    'error.tunnel_binary_unverified':
      'Il componente del tunnel non ha superato la verifica e non è stato avviato.',
    'error.tunnel_spawn_failed': 'Impossibile avviare il componente del tunnel.',
    'error.tunnel_no_credential':
      'Mancano le credenziali per la connessione sicura. Ripeti l’abbinamento.',
    'error.tunnel_exited': 'La connessione sicura si è interrotta ed è in fase di ripristino.',
    'error.tunnel_listener_elsewhere':
      'Il componente del tunnel è in ascolto su un indirizzo diverso da quello indicato, quindi non è possibile verificarne la connessione.',
    'error.tunnel_not_connected': 'La connessione sicura non è ancora attiva.',
    'error.endpoint_unverified':
      'La connessione sicura è attiva, ma non è ancora verificato che porti a questo computer.',

    'error.custom_hostname_invalid': 'Inserisci un nome host valido, ad es. ia.example.com.',
    'error.custom_hostname_reserved':
      'Questo nome host appartiene a BrisalConnect Cloud. Usa un tuo dominio.',
    'error.custom_token_invalid':
      'Il token del tunnel non è valido. Copialo per intero dalla dashboard di Cloudflare.',
    'error.no_pending_pairing': 'Ricontrolla i dati inseriti.',
    'error.autostart': 'Impossibile modificare l’avvio automatico.',
    'error.config': 'Impossibile salvare l’impostazione.',
    'error.diagnostics': 'Impossibile salvare la diagnostica.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'L’autorizzazione per le immagini è scaduta. Verifica di nuovo.',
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
      'ComfyUI non è raggiungibile all’indirizzo locale impostato. Controlla ComfyUI e l’indirizzo.',
    timeout: 'ComfyUI non ha risposto in tempo alla verifica dei metadati.',
    http: 'ComfyUI ha restituito un errore HTTP durante la verifica dei metadati.',
    metadata: 'ComfyUI non ha restituito metadati validi entro il limite di dimensione.',
    node: 'Manca una funzione di ComfyUI necessaria per la ricetta scelta.',
    schema: 'La descrizione di una funzione di ComfyUI non corrisponde alla ricetta verificata.',
    choice: 'ComfyUI non offre un nome di modello scelto o un’opzione necessaria.',
    range:
      'I limiti di dimensione o di passi di ComfyUI non corrispondono alla ricetta verificata.',
    file: 'Un file scelto non è leggibile o non corrisponde al suo ruolo nel modello.',
    changed:
      'È cambiato un file o l’assegnazione attuale del modello. L’autorizzazione non è stata salvata.',
    notReady:
      'L’abbinamento locale o lo stato dei lavori non consente ancora questa autorizzazione.',
    diagnostics: 'Diagnostica',
  },

  imageStore: {
    reopened:
      'L’archivio delle immagini è stato riaperto automaticamente dopo un’esecuzione interrotta. I lavori esistenti sono stati conservati.',
    unlimited: 'Fino a revoca',
    lifetime: 'Validità (giorni o illimitata)',
    recheck: 'Verifica di nuovo i file',
    locked:
      'L’archivio delle immagini è bloccato: un altro processo del connettore è ancora attivo oppure l’ultima esecuzione non è terminata correttamente. Chiudi del tutto l’app precedente e verifica di nuovo; se il blocco persiste, apri «Ripristino e manutenzione».',
    journal:
      'L’archivio delle immagini non è stato chiuso correttamente o è danneggiato. Consulta «Ripristino e manutenzione».',
    changed:
      'Un file del modello o i suoi metadati sono cambiati. Apri «Scegli un altro modello», seleziona i file e conferma di nuovo i checksum.',
    failed:
      'Impossibile completare la verifica locale dei file. Verifica di nuovo; trovi altri dettagli nella diagnostica.',
  },

  finder: {
    title: 'I tuoi modelli, a portata di mano',
    kicker: 'MODELLI LOCALI',
    intro:
      'Scegli i file per la tua ricetta. Per ora non viene caricato alcun modello né generata alcuna immagine.',
    action: 'Cerca modelli su questo computer',
    searching: 'Ricerca nelle cartelle abituali di ComfyUI…',
    found: 'File di modello trovati: {count}',
    suggested: 'Per Z-Image Turbo',
    pending: 'Non ancora verificato',
    empty: 'Qui non è ancora stato trovato alcun file di modello.',
    otherFolder: 'Cerca in un’altra cartella',
    retry: 'Cerca di nuovo',
    apply: 'Usa la selezione',
    close: 'Chiudi',
    limited: 'La ricerca ha raggiunto un limite. Se serve, scegli una cartella di modelli precisa.',
    unavailable: 'Impossibile completare la ricerca. Scegli una cartella di modelli.',
    footer: 'La selezione viene autorizzata solo dopo le verifiche e la tua conferma.',
    selected: 'Selezionato',
    selectedCount: 'File scelti: {selected} su {total}',
    emptyRole: 'Non è ancora stato trovato alcun file per questa sezione.',
    local: 'La ricerca resta su questo computer.',
  },

  panel: {
    starting: 'Avvio del connettore',
    failed: 'Impossibile avviare il connettore.',
    keychain: 'Apertura del portachiavi',
    checking_models: 'Verifica dei file del modello',
    unlocking: 'Preparazione della connessione sicura',
    startup_hint:
      'Se il sistema lo chiede, consenti l’accesso al portachiavi. Nel frattempo la finestra resta utilizzabile.',
    already_running:
      'Un altro connettore Brisal AI è già in esecuzione con gli stessi dati. Chiudilo e poi riavvia questo.',
    image_startup_hint:
      'La verifica dei file di modello grandi può richiedere un po’ di tempo. La finestra resta utilizzabile; non viene generata alcuna immagine.',
    restart: 'Riavvia',
    quit: 'Esci',
    local: 'SU QUESTO COMPUTER',
    model: 'Modello di immagini',
    approvals: 'Autorizzazioni dei plugin',
    allow: 'Autorizza un plugin',
    choose: 'Scegli',
    empty: 'Non ancora scelto',
    details: 'Dettagli tecnici',
    files: 'File del modello',
    max_size: 'Lato massimo',
    grid: 'Incremento',
    steps: 'Passi predefiniti',
    selection: 'Cambia selezione',
    until: 'Valida fino al',
    review_title: 'Controlla l’autorizzazione',
    ready: 'Pronto',
    setup: 'Da configurare',
    review: 'Da controllare',
    busy: 'Occupato',
  },
};
