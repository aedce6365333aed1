// German. Its keys are the ones that every other language must carry.

const needsReview =
  'Bitte den lokalen Modell- oder Auftragsbestand prüfen. Keine neue Freigabe möglich.';
const generatorBusy = 'Der Bildgenerator bearbeitet gerade einen Schritt.';
const checkpointLimits =
  'Vollständiger SD-1.x-Standardcheckpoint, ein PNG, Text zu Bild. Referenzbilder und Bearbeitung sind noch nicht verfügbar.';
const removedBySite = 'Die Verbindung wurde in WordPress getrennt.';

export const de = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Entwicklungsmodus',

    'nav.back': 'Zurück',
    'nav.settings': 'Einstellungen',

    'ollama.title': 'Ollama',
    'ollama.running': 'Gefunden',
    'ollama.stopped': 'Läuft nicht',
    'ollama.not_installed': 'Nicht installiert',
    'ollama.incompatible': 'Version zu alt',
    'ollama.version': 'Version {version}',
    'ollama.hint.stopped': 'Bitte Ollama starten.',
    'ollama.hint.not_installed': 'Bitte zuerst Ollama von ollama.com installieren.',
    'ollama.hint.incompatible': 'Bitte Ollama aktualisieren (mindestens 0.5).',
    'ollama.open': 'Ollama öffnen',

    'models.title': 'Modelle',
    'models.count': '{count} Modelle verfügbar',
    'models.one': '1 Modell verfügbar',
    'models.none': 'Keine Modelle verfügbar',
    'models.more': '+ weitere Modelle verfügbar',
    'models.enabled': 'Für WordPress freigegeben',
    'models.manage': 'Modelle verwalten',
    'models.refresh': 'Modelle aktualisieren',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Noch nicht verbunden',
    'wp.pairing': 'Kopplung läuft',
    'wp.connected': 'Verbunden',
    'wp.offline': 'Nicht erreichbar',
    'wp.revoked': 'Verbindung getrennt',
    'wp.connect': 'WordPress verbinden',
    'wp.retry_in': 'Nächster Versuch in {seconds} s',
    'wp.e2e': 'Ende-zu-Ende verschlüsselt',
    'wp.no_e2e': 'Nicht Ende-zu-Ende verschlüsselt (Entwicklungsmodus)',

    'tunnel.title': 'Sichere Verbindung',
    'tunnel.connected': 'Aktiv',
    'tunnel.connecting': 'Wird aufgebaut',
    'tunnel.disconnected': 'Getrennt',
    'tunnel.disabled': 'Direkt (Entwicklungsmodus)',

    'load.title': 'Anfragen',
    'load.value': '{active} laufend · {queued} wartend',

    'action.check': 'Verbindung testen',
    'action.pause': 'Pausieren',
    'action.resume': 'Fortsetzen',
    'action.paused': 'Der Connector ist pausiert – WordPress nutzt solange seine Ausweichanbieter.',
    'action.checking': 'Wird geprüft …',

    'check.ok': 'Alles in Ordnung.',
    'check.failed': 'Die Prüfung hat ein Problem gefunden.',

    'wizard.title': 'WordPress verbinden',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Website',
    'wizard.step.confirm': 'Bestätigen',
    'wizard.step.done': 'Fertig',
    'wizard.ollama.ok': 'Ollama läuft. Es geht weiter mit Ihrer WordPress-Website.',
    'wizard.ollama.recheck': 'Erneut prüfen',
    'wizard.next': 'Weiter',
    'wizard.site.label': 'WordPress-Adresse',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': '{host} verwenden',
    'wizard.code.label': 'Pairing-Code',
    'wizard.code.help':
      'Den Code erzeugen Sie in WordPress unter „Brisal AI › Lokale KI“. Er ist 10 Minuten gültig.',
    'wizard.confirm.question': 'Mit dieser Website verbinden?',
    'wizard.confirm.explain':
      'Der Connector erlaubt dieser Website, Ihre lokalen KI-Modelle zu nutzen. Verbinden Sie nur Websites, die Sie selbst betreiben.',
    'wizard.confirm.insecure': 'Unverschlüsselte Verbindung – nur im Entwicklungsmodus zulässig.',
    'wizard.confirm.button': 'Mit {host} verbinden',
    'wizard.cancel': 'Abbrechen',
    'wizard.working': 'Verbindung wird eingerichtet …',
    'wizard.done.title': 'Verbunden',
    'wizard.done.text': 'WordPress kann jetzt Ihre lokalen Modelle verwenden.',
    'wizard.done.pending':
      'Gekoppelt. WordPress bestätigt die Verbindung, sobald die sichere Verbindung steht.',
    'wizard.done.close': 'Zur Übersicht',
    'wizard.error.retry': 'Erneut versuchen',
    'wizard.link.received': 'Pairing-Link empfangen. Bitte prüfen und bestätigen.',

    'connection.title': 'Verbindungsart',
    'connection.cloud': 'BrisalConnect Cloud (empfohlen)',
    'connection.cloud.detail': `Ihr Rechner erhält automatisch eine sichere, private Adresse unter ${BRISAL_CLOUD_DOMAIN}. Keine Einrichtung nötig.`,
    'connection.cloud.active': `BrisalConnect Cloud – sichere Adresse unter ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'BrisalConnect Cloud ist ausgewählt.',
    'connection.custom': 'Eigene Domain (für Profis und Unternehmen)',
    'connection.custom.detail':
      'Eigener Cloudflare-Tunnel unter Ihrer Domain. Sie verwalten Tunnel und DNS selbst.',
    'connection.custom.active': 'Eigene Domain: {host}',
    'connection.custom.step1':
      'Im eigenen Cloudflare-Konto unter Zero Trust › Netzwerke › Tunnel einen Tunnel anlegen.',
    'connection.custom.step2':
      'Einen öffentlichen Hostnamen hinzufügen, Dienst: {origin} (nur dieser Rechner, nicht Ollama direkt).',
    'connection.custom.step3':
      'In WordPress unter Brisal AI › Lokale KI denselben Hostnamen als eigenen Endpoint freigeben.',
    'connection.custom.host': 'Hostname',
    'connection.custom.token': 'Tunnel-Token',
    'connection.custom.token.keep': 'Zum Ändern neu eingeben',
    'connection.custom.token.help':
      'Das Token wird nur im Schlüsselbund dieses Rechners gespeichert und nie angezeigt oder übertragen.',
    'connection.custom.save': 'Eigene Domain speichern',
    'connection.custom.saved': 'Eigene Domain gespeichert. Jetzt kann gekoppelt werden.',
    'connection.locked': 'Zum Ändern der Verbindungsart zuerst die Verbindung trennen.',

    'settings.title': 'Einstellungen',
    'settings.device': 'Gerätename (sieht der WordPress-Administrator)',
    'settings.save': 'Speichern',
    'settings.saved': 'Gespeichert.',
    'settings.autostart': 'Brisal AI Local Connector beim Anmelden starten',
    'settings.language': 'Sprache',
    'settings.diagnostics': 'Diagnose exportieren',
    'settings.diagnostics.hint': 'Enthält nur technische Angaben – keine Texte, Tokens oder Codes.',
    'settings.diagnostics.saved': 'Gespeichert unter: {path}',
    'settings.cleanup': 'Offene Aufräumarbeiten wiederholen',
    'settings.cleanup.pending': 'Beim Trennen konnten nicht alle Schritte abgeschlossen werden.',
    'settings.cleanup.done': 'Aufräumen abgeschlossen.',
    'settings.disconnect': 'Verbindung trennen',
    'settings.disconnect.confirm':
      'Verbindung zu {host} wirklich trennen? WordPress kann danach Ihre lokalen Modelle nicht mehr nutzen.',
    'settings.disconnect.yes': 'Ja, trennen',
    'settings.repair': 'Neu koppeln',
    'settings.disconnected': 'Die Verbindung wurde getrennt.',
    'settings.version': 'Version {version}',
    'settings.update': 'Neue Version verfügbar: {version}',

    'images.title': 'Lokale Bilder',
    'images.intro':
      'Bilder auf diesem Computer für einzelne Plugins freigeben. Es wird nichts installiert oder erzeugt.',
    'images.no_site': 'Bitte zuerst WordPress mit Ende-zu-Ende-Verschlüsselung verbinden.',
    'images.checking': 'Bitte warten. Modelldatei und Verbindung werden geprüft.',
    'images.host': 'Website',
    'images.confirm': 'Bildfreigabe bestätigen',
    'images.product': 'Plugin',
    'images.file': 'Modelldatei',
    'images.hash': 'Prüfsumme der Modelldatei',
    'images.workflow': 'Workflowrevision',
    'images.adopts':
      'Diese Bestätigung ergänzt die bestehende Kopplung um Bild-Metadaten. Ein neuer Kopplungscode ist nicht nötig.',
    'images.consent':
      'Ich darf dieses Modell verwenden und bestätige, dass ComfyUI diese Modelldatei verwendet. Ich gebe Website und Plugin wie angezeigt frei.',
    'images.ready': 'Lokaler Bildgenerator eingerichtet',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Erweiterte Einstellung',
    'images.endpoint': 'Lokale ComfyUI-Adresse',
    'images.check': 'Prüfen und Vorschau öffnen',
    'images.revoke_hint':
      'Widerruf sperrt weitere Zugriffe. Bei laufenden Aufträgen wird ein Abbruchwunsch gespeichert; ein Rechenstopp ist damit noch nicht bestätigt.',
    'images.revoke': 'Freigabe widerrufen',
    'images.confirmed': 'Bildfreigabe gespeichert',
    'images.revoked': 'Bildfreigabe widerrufen',
    'images.ollama_skip': 'Ohne Ollama fortfahren',

    'zimages.recipe': 'Rezept',
    'zimages.sd1': 'SD-1.x-Checkpoint',
    'zimages.diffusion': 'Diffusionsmodell',
    'zimages.encoder': 'Text-Encoder',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: ein Bild, 256–2048 px, 16er-Raster, Seed und 1–20 Schritte (Standard 8). Kein negativer Prompt.',
    'zimages.consent':
      'Ich darf diese drei Dateien verwenden und bestätige alle drei Prüfsummen sowie die Zuordnung in ComfyUI. Ich gebe Website und Plugin wie angezeigt frei.',
    'zimages.invalid': 'Bitte das gewählte Rezept und alle zugehörigen Modelldateien prüfen.',

    'maintenance.title': 'Wiederherstellung und Wartung',
    'maintenance.hint':
      'Unklare Aufträge bleiben gesperrt. Hier werden keine Bilder erzeugt oder Modelle entladen. Bereinigung betrifft nur eigene abgelaufene oder widerrufene Altbestände.',
    'maintenance.cancel_contract':
      'Gezielter Backendabbruch: ComfyUI 0.42.0. Bei anderen Ständen bleibt es beim Abbruchwunsch.',
    'maintenance.ack':
      'Ich habe weitere Connector-Instanzen beendet und bestätige die gewählte Wartungsaktion.',
    'maintenance.recover': 'Bestand sicher wieder öffnen',
    'maintenance.refresh': 'Status aktualisieren',
    'maintenance.poll': 'Auftrag abgleichen',
    'maintenance.cancel': 'Abbruch anfordern',
    'maintenance.cleanup': 'Altbestände bereinigen',
    'maintenance.change': 'Anderes Modell wählen',
    'maintenance.change_hint':
      'Der Modellwechsel widerruft bisherige Bildfreigaben und storniert noch nicht gestartete Aufträge. Laufende oder ungeklärte Arbeit muss zuerst beendet werden. Das neue Modell braucht eine eigene Bestätigung.',
    'maintenance.done': 'Wartungsschritt abgeschlossen; Status aktualisiert.',
    'maintenance.queued': 'Wartet',
    'maintenance.running': 'Läuft',
    'maintenance.stopping': 'Abbruch ausstehend',
    'maintenance.cancelled': 'Abgebrochen',
    'maintenance.ready': 'Ergebnis vorhanden',
    'maintenance.failed': 'Fehlgeschlagen',
    'maintenance.unknown': 'Ungeklärt – Platz bleibt gesperrt',
    'maintenance.unresolved_result': 'Ergebnis ungeklärt; keine laufende Berechnung festgestellt',

    'error.generic':
      'Unbekannter Fehler. Bitte später erneut versuchen oder eine Diagnose exportieren.',
    'error.invalid_code':
      'Der Pairing-Code ist ungültig. Er besteht aus acht Zeichen, z. B. ABC7-K92P.',
    'error.invalid_link': 'Der Pairing-Link ist ungültig.',
    'error.not_confirmed': 'Die Kopplung wurde nicht bestätigt.',
    'error.invalid_site_url': 'Bitte eine gültige Website-Adresse eingeben.',
    'error.insecure_site_url': 'Die Adresse muss mit https:// beginnen.',
    'error.foreign_redirect':
      'Die Website leitet auf eine andere Adresse um. Bitte die endgültige Adresse eingeben.',
    'error.connector_api_missing':
      'Auf dieser Website ist Brisal AI (Morvane 1.1 oder neuer) nicht aktiv.',
    'error.network':
      'Die Website ist nicht erreichbar. Bitte Adresse und Internetverbindung prüfen.',
    'error.timeout': 'Die Website antwortet nicht rechtzeitig.',
    'error.invalid_response': 'Die Website lieferte eine unerwartete Antwort.',
    'error.local_credentials_missing': 'Die lokalen Zugangsdaten fehlen. Bitte neu koppeln.',
    'error.secret_store':
      'Die Zugangsdaten konnten nicht sicher gespeichert werden. Bitte den Zugriff auf den Schlüsselbund erlauben.',
    'error.config_contains_secret':
      'Die Antwort der Website enthält etwas, das wie ein Geheimnis aussieht, und wird nicht gespeichert.',
    'error.invalid_pair_response': 'Die Antwort der Website war unvollständig oder unsicher.',
    'error.provisioning_unavailable':
      'Die sichere Verbindung kann gerade nicht eingerichtet werden. Der Code bleibt gültig – bitte später erneut versuchen.',
    'error.provisioning_not_configured':
      'Für diese Version ist der Brisal-AI-Verbindungsdienst noch nicht freigeschaltet.',
    'error.dev_mode_required': 'Diese Website ist für den Entwicklungsmodus eingerichtet.',
    'error.provisioning_failed':
      'Die sichere Verbindung konnte nicht eingerichtet werden. Bitte einen neuen Code erzeugen.',
    'error.endpoint_zone_not_allowed':
      'Die Verbindungszone dieser Website ist für diesen Connector nicht freigegeben.',
    'error.custom_domain_not_allowed':
      'WordPress hat Ihre eigene Domain nicht freigegeben. Bitte dort unter Brisal AI › Lokale KI eintragen.',
    'error.custom_tunnel_missing':
      'Für „Eigene Domain“ fehlt das Tunnel-Token. Bitte in den Einstellungen erneut eingeben.',
    'error.e2e_required':
      'Diese Website unterstützt noch keine Ende-zu-Ende-Verschlüsselung. Bitte Brisal AI in WordPress aktualisieren.',
    'error.already_paired': 'Es besteht bereits eine Verbindung. Bitte zuerst trennen.',
    'error.endpoint_not_confirmed': 'WordPress hat die Verbindung noch nicht bestätigt.',
    'error.site_address_mismatch':
      'WordPress nennt als Adresse dieser Website {host}. Bitte diese Adresse verwenden – der Code bleibt gültig.',

    'error.pairing_code_invalid':
      'Der Code ist ungültig, abgelaufen oder wurde bereits verwendet. Bitte in WordPress einen neuen Code erzeugen.',
    'error.pairings_locked': 'Zu viele Fehlversuche. Bitte in WordPress einen neuen Code erzeugen.',
    'error.rate_limited': 'Zu viele Versuche. Bitte kurz warten.',
    'error.protocol_unsupported':
      'Diese Connector-Version passt nicht zur WordPress-Version. Bitte beide aktualisieren.',
    'error.invalid_request':
      'WordPress hat die Anfrage des Connectors abgelehnt. Bitte Connector und Brisal AI in WordPress aktualisieren.',
    'error.morvane_connector_crypto':
      'WordPress kann die Zugangsdaten auf dem Server nicht sicher verschlüsseln. Bitte beim Hoster die PHP-Erweiterung Sodium prüfen lassen.',
    'error.morvane_connector_store':
      'WordPress konnte die Verbindung nicht speichern. Bitte einen neuen Code erzeugen und erneut versuchen.',
    'error.morvane_pairing_store':
      'WordPress konnte die Kopplung nicht abschließen. Bitte einen neuen Code erzeugen und erneut versuchen.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown': 'WordPress kennt diesen Connector nicht mehr. Bitte neu koppeln.',
    'error.unauthorized': 'Die Zugangsdaten wurden nicht akzeptiert. Bitte neu koppeln.',
    'error.morvane_connector_offline': 'WordPress erreicht den Connector noch nicht.',

    'error.tunnel_binary_missing': 'Die Tunnel-Komponente fehlt in dieser Installation.',
    'error.tunnel_binary_unverified':
      'Die Tunnel-Komponente konnte nicht verifiziert werden und wurde nicht gestartet.',
    'error.tunnel_spawn_failed': 'Die Tunnel-Komponente konnte nicht gestartet werden.',
    'error.tunnel_no_credential':
      'Für die sichere Verbindung fehlen Zugangsdaten. Bitte neu koppeln.',
    'error.tunnel_exited': 'Die sichere Verbindung wurde unterbrochen und wird neu aufgebaut.',
    'error.tunnel_listener_elsewhere':
      'Die Tunnel-Komponente lauscht auf einer anderen Adresse als der vorgegebenen, daher lässt sich ihre Verbindung nicht prüfen.',
    'error.tunnel_not_connected': 'Die sichere Verbindung steht noch nicht.',
    'error.endpoint_unverified':
      'Die sichere Verbindung steht, aber es ist noch nicht bestätigt, dass sie zu diesem Computer führt.',

    'error.custom_hostname_invalid':
      'Bitte einen gültigen Hostnamen angeben, z. B. ki.example.com.',
    'error.custom_hostname_reserved':
      'Dieser Hostname gehört zu BrisalConnect Cloud. Bitte eine eigene Domain verwenden.',
    'error.custom_token_invalid':
      'Das Tunnel-Token ist ungültig. Bitte das Token aus dem Cloudflare-Dashboard vollständig kopieren.',
    'error.no_pending_pairing': 'Bitte die Eingaben erneut prüfen.',
    'error.autostart': 'Der Autostart konnte nicht geändert werden.',
    'error.config': 'Die Einstellung konnte nicht gespeichert werden.',
    'error.diagnostics': 'Die Diagnose konnte nicht gespeichert werden.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'Die Bildfreigabe ist abgelaufen. Bitte erneut prüfen.',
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
      'ComfyUI ist unter der eingestellten lokalen Adresse nicht erreichbar. Bitte ComfyUI und die Adresse prüfen.',
    timeout: 'ComfyUI hat die Metadatenprüfung nicht innerhalb des Zeitlimits beantwortet.',
    http: 'ComfyUI meldet bei der Metadatenprüfung einen HTTP-Fehler.',
    metadata:
      'ComfyUI liefert für diese Prüfung keine gültigen oder ausreichend kleinen Metadaten.',
    node: 'Eine für das gewählte Bildrezept benötigte ComfyUI-Funktion ist nicht vorhanden.',
    schema: 'Die Beschreibung einer ComfyUI-Funktion passt nicht zum geprüften Bildrezept.',
    choice:
      'Ein ausgewählter Modellname oder eine benötigte Option wird von ComfyUI nicht angeboten.',
    range: 'Die Größen- oder Schrittgrenzen von ComfyUI passen nicht zum geprüften Bildrezept.',
    file: 'Eine ausgewählte Datei kann nicht gelesen werden oder passt nicht zur angegebenen Modellrolle.',
    changed:
      'Eine Datei oder die bestehende Modellzuordnung hat sich geändert. Die Freigabe wurde nicht gespeichert.',
    notReady:
      'Die lokale Kopplung oder der Auftragsbestand ist für diese Freigabe noch nicht bereit.',
    diagnostics: 'Diagnose',
  },

  imageStore: {
    reopened:
      'Der Bildbestand wurde nach einem unterbrochenen Start automatisch wieder geöffnet. Vorhandene Bildaufträge bleiben erhalten.',
    unlimited: 'Bis zum Widerruf',
    lifetime: 'Gültigkeit (Tage oder unbegrenzt)',
    recheck: 'Dateien erneut prüfen',
    locked:
      'Der Bildbestand ist gesperrt: Ein anderer Connector-Prozess läuft noch oder der letzte Start wurde nicht sauber beendet. Bitte die bisherige App vollständig beenden und erneut prüfen; bleibt die Sperre bestehen, „Wiederherstellung und Wartung“ öffnen.',
    journal:
      'Der Bildbestand wurde nicht ordnungsgemäß geschlossen oder ist beschädigt. Bitte unter „Wartung“ die Wiederherstellung prüfen.',
    changed:
      'Eine Modelldatei oder ihre Dateiangaben haben sich geändert. Bitte „Modell wechseln“ öffnen, die Dateien auswählen und die Prüfsummen erneut bestätigen.',
    failed:
      'Die lokale Dateiprüfung konnte nicht abgeschlossen werden. Bitte erneut prüfen; weitere Angaben stehen in der Diagnose.',
  },

  finder: {
    title: 'Deine Modelle, griffbereit',
    kicker: 'LOKALE MODELLE',
    intro:
      'Wähle die Dateien für dein Bildrezept. Es wird noch kein Modell geladen und kein Bild erzeugt.',
    action: 'Modelle auf diesem Computer suchen',
    searching: 'Wir suchen in typischen ComfyUI-Ordnern …',
    found: '{count} Modelldateien gefunden',
    suggested: 'Für Z-Image Turbo',
    pending: 'Noch nicht geprüft',
    empty: 'Hier wurden noch keine Modelldateien gefunden.',
    otherFolder: 'Anderen Ordner durchsuchen',
    retry: 'Erneut suchen',
    apply: 'Auswahl übernehmen',
    close: 'Schließen',
    limited: 'Die Suche wurde begrenzt. Wähle bei Bedarf einen konkreten Modellordner.',
    unavailable: 'Die Suche konnte nicht abgeschlossen werden. Bitte einen Modellordner auswählen.',
    footer:
      'Erst nach der anschließenden Prüfung und deiner Bestätigung wird die Auswahl freigegeben.',
    selected: 'Ausgewählt',
    selectedCount: '{selected} von {total} Dateien gewählt',
    emptyRole: 'Für diesen Bereich wurde noch keine Datei gefunden.',
    local: 'Die Suche bleibt auf diesem Computer.',
  },

  panel: {
    starting: 'Der Connector startet',
    failed: 'Der Connector konnte nicht gestartet werden.',
    keychain: 'Schlüsselbund wird geöffnet',
    checking_models: 'Modelldateien werden geprüft',
    unlocking: 'Sichere Verbindung wird vorbereitet',
    startup_hint:
      'Bitte bestätige gegebenenfalls die Abfrage des Systems für den Schlüsselbund. Das Fenster bleibt währenddessen bedienbar.',
    already_running:
      'Mit denselben Daten läuft bereits ein anderer Brisal-AI-Connector. Beende ihn und starte diesen dann erneut.',
    image_startup_hint:
      'Große Modelldateien können etwas Zeit brauchen. Das Fenster bleibt bedienbar; es wird noch kein Bild erzeugt.',
    restart: 'Erneut starten',
    quit: 'Beenden',
    local: 'AUF DIESEM COMPUTER',
    model: 'Bildmodell',
    approvals: 'Pluginfreigaben',
    allow: 'Plugin freigeben',
    choose: 'Auswählen',
    empty: 'Noch nicht ausgewählt',
    details: 'Technische Details',
    files: 'Modelldateien',
    max_size: 'Max. Bildkante',
    grid: 'Größenraster',
    steps: 'Standardschritte',
    selection: 'Auswahl ändern',
    until: 'Gültig bis',
    review_title: 'Freigabe prüfen',
    ready: 'Bereit',
    setup: 'Einrichten',
    review: 'Prüfen',
    busy: 'Beschäftigt',
  },
};

export type Texts = typeof de;
