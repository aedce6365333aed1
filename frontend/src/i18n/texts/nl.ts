// Dutch.
import type { Texts } from './de';

const needsReview =
  'Controleer de toestand van het lokale model of de taken. Nieuwe toestemming is niet mogelijk.';
const generatorBusy = 'De afbeeldingsgenerator is met een stap bezig.';
const checkpointLimits =
  'Volledig standaardcheckpoint van SD 1.x, één PNG, tekst naar afbeelding. Referentieafbeeldingen en bewerken zijn nog niet beschikbaar.';
const removedBySite = 'De verbinding is in WordPress verbroken.';

export const nl: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Ontwikkelmodus',

    'nav.back': 'Terug',
    'nav.settings': 'Instellingen',

    'ollama.title': 'Ollama',
    'ollama.running': 'Gevonden',
    'ollama.stopped': 'Draait niet',
    'ollama.not_installed': 'Niet geïnstalleerd',
    'ollama.incompatible': 'Versie te oud',
    'ollama.version': 'Versie {version}',
    'ollama.hint.stopped': 'Start Ollama.',
    'ollama.hint.not_installed': 'Installeer eerst Ollama via ollama.com.',
    'ollama.hint.incompatible': 'Werk Ollama bij (0.5 of nieuwer).',
    'ollama.open': 'Ollama openen',

    'models.title': 'Modellen',
    'models.count': '{count} modellen beschikbaar',
    'models.one': '1 model beschikbaar',
    'models.none': 'Geen modellen beschikbaar',
    'models.more': '+ meer modellen beschikbaar',
    'models.enabled': 'Beschikbaar voor WordPress',
    'models.manage': 'Modellen beheren',
    'models.refresh': 'Modellen vernieuwen',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Nog niet verbonden',
    'wp.pairing': 'Koppelen bezig',
    'wp.connected': 'Verbonden',
    'wp.offline': 'Niet bereikbaar',
    'wp.revoked': 'Verbinding verbroken',
    'wp.connect': 'WordPress verbinden',
    'wp.retry_in': 'Volgende poging over {seconds} s',
    'wp.e2e': 'End-to-end versleuteld',
    'wp.no_e2e': 'Niet end-to-end versleuteld (ontwikkelmodus)',

    'tunnel.title': 'Beveiligde verbinding',
    'tunnel.connected': 'Actief',
    'tunnel.connecting': 'Wordt opgebouwd',
    'tunnel.disconnected': 'Verbroken',
    'tunnel.disabled': 'Rechtstreeks (ontwikkelmodus)',

    'load.title': 'Verzoeken',
    'load.value': '{active} actief · {queued} in de wachtrij',

    'action.check': 'Verbinding controleren',
    'action.pause': 'Pauzeren',
    'action.resume': 'Hervatten',
    'action.paused':
      'De connector is gepauzeerd – WordPress gebruikt intussen zijn reserveaanbieders.',
    'action.checking': 'Bezig met controleren…',

    'check.ok': 'Alles is in orde.',
    'check.failed': 'Bij de controle is een probleem gevonden.',

    'wizard.title': 'WordPress verbinden',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Website',
    'wizard.step.confirm': 'Bevestigen',
    'wizard.step.done': 'Klaar',
    'wizard.ollama.ok': 'Ollama draait. Nu is je WordPress-website aan de beurt.',
    'wizard.ollama.recheck': 'Opnieuw controleren',
    'wizard.next': 'Volgende',
    'wizard.site.label': 'WordPress-adres',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': '{host} gebruiken',
    'wizard.code.label': 'Koppelcode',
    'wizard.code.help':
      'Maak de code aan in WordPress onder ‘Brisal AI › Lokale AI’. De code is 10 minuten geldig.',
    'wizard.confirm.question': 'Verbinden met deze website?',
    'wizard.confirm.explain':
      'De connector laat deze website je lokale AI-modellen gebruiken. Verbind alleen websites die je zelf beheert.',
    'wizard.confirm.insecure':
      'Onversleutelde verbinding – alleen toegestaan in de ontwikkelmodus.',
    'wizard.confirm.button': 'Verbinden met {host}',
    'wizard.cancel': 'Annuleren',
    'wizard.working': 'Verbinding wordt ingesteld…',
    'wizard.done.title': 'Verbonden',
    'wizard.done.text': 'WordPress kan nu je lokale modellen gebruiken.',
    'wizard.done.pending':
      'Gekoppeld. WordPress bevestigt dit zodra de beveiligde verbinding tot stand is gekomen.',
    'wizard.done.close': 'Naar het overzicht',
    'wizard.error.retry': 'Opnieuw proberen',
    'wizard.link.received': 'Koppellink ontvangen. Controleer en bevestig.',

    'connection.title': 'Soort verbinding',
    'connection.cloud': 'BrisalConnect Cloud (aanbevolen)',
    'connection.cloud.detail': `Je computer krijgt automatisch een veilig privéadres onder ${BRISAL_CLOUD_DOMAIN}. Je hoeft niets in te stellen.`,
    'connection.cloud.active': `BrisalConnect Cloud – veilig adres onder ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'BrisalConnect Cloud is geselecteerd.',
    'connection.custom': 'Eigen domein (voor professionals en bedrijven)',
    'connection.custom.detail':
      'Een eigen Cloudflare-tunnel onder je domein. Je beheert de tunnel en DNS zelf.',
    'connection.custom.active': 'Eigen domein: {host}',
    'connection.custom.step1':
      'Maak in je Cloudflare-account een tunnel aan onder Zero Trust › Networks › Tunnels.',
    'connection.custom.step2':
      'Voeg een openbare hostnaam toe met de service {origin} (alleen deze computer, niet rechtstreeks Ollama).',
    'connection.custom.step3':
      'Sta dezelfde hostnaam in WordPress onder Brisal AI › Lokale AI toe als eigen endpoint.',
    'connection.custom.host': 'Hostnaam',
    'connection.custom.token': 'Tunneltoken',
    'connection.custom.token.keep': 'Voer opnieuw in om te wijzigen',
    'connection.custom.token.help':
      'Het token wordt alleen in de sleutelbos van deze computer bewaard en nooit getoond of verzonden.',
    'connection.custom.save': 'Eigen domein opslaan',
    'connection.custom.saved': 'Eigen domein opgeslagen. Je kunt nu koppelen.',
    'connection.locked': 'Verbreek eerst de verbinding om het soort verbinding te wijzigen.',

    'settings.title': 'Instellingen',
    'settings.device': 'Apparaatnaam (zichtbaar voor de WordPress-beheerder)',
    'settings.save': 'Opslaan',
    'settings.saved': 'Opgeslagen.',
    'settings.autostart': 'Brisal AI Local Connector starten bij het aanmelden',
    'settings.language': 'Taal',
    'settings.diagnostics': 'Diagnose exporteren',
    'settings.diagnostics.hint':
      'Bevat alleen technische gegevens – geen teksten, tokens of codes.',
    'settings.diagnostics.saved': 'Opgeslagen in: {path}',
    'settings.cleanup': 'Opruimen opnieuw proberen',
    'settings.cleanup.pending': 'Bij het verbreken konden niet alle stappen worden voltooid.',
    'settings.cleanup.done': 'Opruimen voltooid.',
    'settings.disconnect': 'Verbinding verbreken',
    'settings.disconnect.confirm':
      'Wil je de verbinding met {host} echt verbreken? WordPress kan je lokale modellen dan niet meer gebruiken.',
    'settings.disconnect.yes': 'Ja, verbreken',
    'settings.repair': 'Opnieuw koppelen',
    'settings.disconnected': 'De verbinding is verbroken.',
    'settings.version': 'Versie {version}',
    'settings.update': 'Nieuwe versie beschikbaar: {version}',

    'images.title': 'Lokale afbeeldingen',
    'images.intro':
      'Laat afzonderlijke plugins afbeeldingen maken op deze computer. Er wordt niets geïnstalleerd of gegenereerd.',
    'images.no_site': 'Verbind eerst WordPress met end-to-endversleuteling.',
    'images.checking': 'Even geduld. Het modelbestand en de verbinding worden gecontroleerd.',
    'images.host': 'Website',
    'images.confirm': 'Toestemming bevestigen',
    'images.product': 'Plugin',
    'images.file': 'Modelbestand',
    'images.hash': 'Controlesom van het modelbestand',
    'images.workflow': 'Workflowrevisie',
    'images.adopts':
      'Deze bevestiging voegt afbeeldingsmetadata toe aan de bestaande koppeling. Een nieuwe koppelcode is niet nodig.',
    'images.consent':
      'Ik mag dit model gebruiken en bevestig dat ComfyUI dit modelbestand gebruikt. Ik geef de getoonde website en plugin toestemming.',
    'images.ready': 'Lokale afbeeldingsgenerator ingesteld',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Geavanceerde instelling',
    'images.endpoint': 'Lokaal ComfyUI-adres',
    'images.check': 'Controleren en voorbeeld openen',
    'images.revoke_hint':
      'Intrekken blokkeert verdere toegang. Voor lopende taken wordt een annuleringsverzoek opgeslagen; daarmee is nog niet bevestigd dat ze zijn gestopt.',
    'images.revoke': 'Toestemming intrekken',
    'images.confirmed': 'Toestemming voor afbeeldingen opgeslagen',
    'images.revoked': 'Toestemming voor afbeeldingen ingetrokken',
    'images.ollama_skip': 'Doorgaan zonder Ollama',

    'zimages.recipe': 'Recept',
    'zimages.sd1': 'SD 1.x-checkpoint',
    'zimages.diffusion': 'Diffusiemodel',
    'zimages.encoder': 'Tekstencoder',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: één afbeelding, 256–2048 px in veelvouden van 16, seed en 1–20 stappen (standaard 8). Geen negatieve prompt.',
    'zimages.consent':
      'Ik mag deze drie bestanden gebruiken en bevestig alle drie de controlesommen en de toewijzing in ComfyUI. Ik geef de getoonde website en plugin toestemming.',
    'zimages.invalid': 'Controleer het gekozen recept en alle bijbehorende modelbestanden.',

    'maintenance.title': 'Herstel en onderhoud',
    'maintenance.hint':
      'Taken met een onduidelijke status blijven vergrendeld. Hier worden geen afbeeldingen gemaakt of modellen uit het geheugen gehaald. Opruimen betreft alleen eigen verlopen of ingetrokken gegevens.',
    'maintenance.cancel_contract':
      'Gericht annuleren in de backend: ComfyUI 0.42.0. Bij andere versies blijft het bij een annuleringsverzoek.',
    'maintenance.ack':
      'Ik heb andere exemplaren van de connector afgesloten en bevestig de gekozen onderhoudsactie.',
    'maintenance.recover': 'Opslag veilig heropenen',
    'maintenance.refresh': 'Status vernieuwen',
    'maintenance.poll': 'Taak synchroniseren',
    'maintenance.cancel': 'Annulering aanvragen',
    'maintenance.cleanup': 'Oude gegevens opruimen',
    'maintenance.change': 'Ander model kiezen',
    'maintenance.change_hint':
      'Als je van model wisselt, worden bestaande toestemmingen ingetrokken en nog niet gestarte taken geannuleerd. Lopend of onduidelijk werk moet eerst zijn beëindigd. Het nieuwe model moet apart worden bevestigd.',
    'maintenance.done': 'Onderhoudsstap voltooid; status vernieuwd.',
    'maintenance.queued': 'In de wachtrij',
    'maintenance.running': 'Bezig',
    'maintenance.stopping': 'Annulering aangevraagd',
    'maintenance.cancelled': 'Geannuleerd',
    'maintenance.ready': 'Resultaat beschikbaar',
    'maintenance.failed': 'Mislukt',
    'maintenance.unknown': 'Onduidelijk – plek blijft vergrendeld',
    'maintenance.unresolved_result': 'Resultaat onduidelijk; geen lopende berekening gevonden',

    'error.generic': 'Onbekende fout. Probeer het later opnieuw of exporteer een diagnose.',
    'error.invalid_code':
      'De koppelcode is ongeldig. De code bestaat uit acht tekens, bijv. ABC7-K92P.',
    'error.invalid_link': 'De koppellink is ongeldig.',
    'error.not_confirmed': 'De koppeling is niet bevestigd.',
    'error.invalid_site_url': 'Voer een geldig websiteadres in.',
    'error.insecure_site_url': 'Het adres moet met https:// beginnen.',
    'error.foreign_redirect':
      'De website verwijst door naar een ander adres. Voer het definitieve adres in.',
    'error.connector_api_missing':
      'Brisal AI (Morvane 1.1 of nieuwer) is niet actief op deze website.',
    'error.network':
      'De website is niet bereikbaar. Controleer het adres en je internetverbinding.',
    'error.timeout': 'De website reageert niet op tijd.',
    'error.invalid_response': 'De website gaf een onverwacht antwoord.',
    'error.local_credentials_missing': 'De lokale toegangsgegevens ontbreken. Koppel opnieuw.',
    'error.secret_store':
      'De toegangsgegevens konden niet veilig worden opgeslagen. Sta toegang tot de sleutelbos toe.',
    'error.config_contains_secret':
      'Het antwoord van de website bevat iets dat op een geheim lijkt en wordt niet opgeslagen.',
    'error.invalid_pair_response': 'Het antwoord van de website was onvolledig of onveilig.',
    'error.provisioning_unavailable':
      'De beveiligde verbinding kan nu niet worden ingesteld. De code blijft geldig – probeer het later opnieuw.',
    'error.provisioning_not_configured':
      'De verbindingsdienst van Brisal AI is voor deze versie nog niet ingeschakeld.',
    'error.dev_mode_required': 'Deze website is ingesteld voor de ontwikkelmodus.',
    'error.provisioning_failed':
      'De beveiligde verbinding kon niet worden ingesteld. Maak een nieuwe code aan.',
    'error.endpoint_zone_not_allowed':
      'De verbindingszone van deze website is niet toegestaan voor deze connector.',
    'error.custom_domain_not_allowed':
      'WordPress heeft je eigen domein niet toegestaan. Voeg het daar toe onder Brisal AI › Lokale AI.',
    'error.custom_tunnel_missing':
      'Het tunneltoken voor ‘Eigen domein’ ontbreekt. Voer het opnieuw in bij de instellingen.',
    'error.e2e_required':
      'Deze website ondersteunt nog geen end-to-endversleuteling. Werk Brisal AI in WordPress bij.',
    'error.already_paired': 'Er is al een verbinding. Verbreek die eerst.',
    'error.endpoint_not_confirmed': 'WordPress heeft de verbinding nog niet bevestigd.',
    'error.site_address_mismatch':
      'Volgens WordPress is het adres van deze website {host}. Gebruik dit adres – de code blijft geldig.',

    'error.pairing_code_invalid':
      'De code is ongeldig, verlopen of al gebruikt. Maak in WordPress een nieuwe code aan.',
    'error.pairings_locked': 'Te veel mislukte pogingen. Maak in WordPress een nieuwe code aan.',
    'error.rate_limited': 'Te veel pogingen. Wacht even.',
    'error.protocol_unsupported':
      'Deze connectorversie past niet bij de WordPress-versie. Werk ze allebei bij.',
    'error.invalid_request':
      'WordPress heeft het verzoek van de connector geweigerd. Werk de connector en Brisal AI in WordPress bij.',
    'error.morvane_connector_crypto':
      'WordPress kan de toegangsgegevens op de server niet veilig versleutelen. Vraag je hostingprovider de PHP-extensie Sodium te controleren.',
    'error.morvane_connector_store':
      'WordPress kon de verbinding niet opslaan. Maak een nieuwe code aan en probeer het opnieuw.',
    'error.morvane_pairing_store':
      'WordPress kon de koppeling niet voltooien. Maak een nieuwe code aan en probeer het opnieuw.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown': 'WordPress kent deze connector niet meer. Koppel opnieuw.',
    'error.unauthorized': 'De toegangsgegevens zijn niet geaccepteerd. Koppel opnieuw.',
    'error.morvane_connector_offline': 'WordPress kan de connector nog niet bereiken.',

    'error.tunnel_binary_missing': 'Het tunnelonderdeel ontbreekt in deze installatie.',
    'error.tunnel_binary_unverified':
      'Het tunnelonderdeel kon niet worden geverifieerd en is niet gestart.',
    'error.tunnel_spawn_failed': 'Het tunnelonderdeel kon niet worden gestart.',
    'error.tunnel_no_credential':
      'De toegangsgegevens voor de beveiligde verbinding ontbreken. Koppel opnieuw.',
    'error.tunnel_exited': 'De beveiligde verbinding is onderbroken en wordt hersteld.',
    'error.tunnel_listener_elsewhere':
      'Het tunnelonderdeel luistert op een ander adres dan het opgegeven adres, waardoor de verbinding niet kan worden gecontroleerd.',
    'error.tunnel_not_connected': 'De beveiligde verbinding is nog niet tot stand gekomen.',
    'error.endpoint_unverified':
      'De beveiligde verbinding staat, maar het is nog niet bevestigd dat ze naar deze computer leidt.',

    'error.custom_hostname_invalid': 'Voer een geldige hostnaam in, bijv. ai.example.com.',
    'error.custom_hostname_reserved':
      'Deze hostnaam hoort bij BrisalConnect Cloud. Gebruik een eigen domein.',
    'error.custom_token_invalid':
      'Het tunneltoken is ongeldig. Kopieer het volledige token uit het Cloudflare-dashboard.',
    'error.no_pending_pairing': 'Controleer je invoer opnieuw.',
    'error.autostart': 'Automatisch starten kon niet worden gewijzigd.',
    'error.config': 'De instelling kon niet worden opgeslagen.',
    'error.diagnostics': 'De diagnose kon niet worden opgeslagen.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'De toestemming voor afbeeldingen is verlopen. Controleer opnieuw.',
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
      'ComfyUI is niet bereikbaar op het ingestelde lokale adres. Controleer ComfyUI en het adres.',
    timeout: 'ComfyUI heeft de metadatacontrole niet op tijd beantwoord.',
    http: 'ComfyUI gaf een HTTP-fout bij de metadatacontrole.',
    metadata: 'ComfyUI gaf geen geldige metadata binnen de maximale grootte.',
    node: 'Er ontbreekt een ComfyUI-functie die het gekozen recept nodig heeft.',
    schema: 'De beschrijving van een ComfyUI-functie past niet bij het gecontroleerde recept.',
    choice: 'ComfyUI biedt een gekozen modelnaam of een vereiste optie niet aan.',
    range:
      'De limieten van ComfyUI voor grootte of stappen passen niet bij het gecontroleerde recept.',
    file: 'Een gekozen bestand is onleesbaar of past niet bij zijn rol in het model.',
    changed:
      'Een bestand of de bestaande modeltoewijzing is gewijzigd. De toestemming is niet opgeslagen.',
    notReady:
      'De lokale koppeling of de toestand van de taken is nog niet klaar voor deze toestemming.',
    diagnostics: 'Diagnose',
  },

  imageStore: {
    reopened:
      'De afbeeldingsopslag is na een onderbroken sessie automatisch heropend. Bestaande taken blijven behouden.',
    unlimited: 'Tot intrekking',
    lifetime: 'Geldigheid (dagen of onbeperkt)',
    recheck: 'Bestanden opnieuw controleren',
    locked:
      'De afbeeldingsopslag is vergrendeld: er draait nog een ander connectorproces of de vorige sessie is niet netjes afgesloten. Sluit de vorige app volledig af en controleer opnieuw; blijft de vergrendeling bestaan, open dan ‘Herstel en onderhoud’.',
    journal:
      'De afbeeldingsopslag is niet goed afgesloten of is beschadigd. Kijk onder ‘Herstel en onderhoud’.',
    changed:
      'Een modelbestand of de metadata ervan is gewijzigd. Open ‘Ander model kiezen’, selecteer de bestanden en bevestig de controlesommen opnieuw.',
    failed:
      'De lokale bestandscontrole kon niet worden voltooid. Controleer opnieuw; meer gegevens staan in de diagnose.',
  },

  finder: {
    title: 'Je modellen binnen handbereik',
    kicker: 'LOKALE MODELLEN',
    intro:
      'Kies de bestanden voor je recept. Er wordt nog geen model geladen en geen afbeelding gemaakt.',
    action: 'Modellen zoeken op deze computer',
    searching: 'We zoeken in de gebruikelijke ComfyUI-mappen…',
    found: 'Gevonden modelbestanden: {count}',
    suggested: 'Voor Z-Image Turbo',
    pending: 'Nog niet gecontroleerd',
    empty: 'Hier zijn nog geen modelbestanden gevonden.',
    otherFolder: 'Andere map doorzoeken',
    retry: 'Opnieuw zoeken',
    apply: 'Selectie gebruiken',
    close: 'Sluiten',
    limited: 'De zoekactie heeft een limiet bereikt. Kies zo nodig een specifieke modelmap.',
    unavailable: 'De zoekactie kon niet worden voltooid. Kies een modelmap.',
    footer: 'De selectie wordt pas goedgekeurd na de controle en jouw bevestiging.',
    selected: 'Geselecteerd',
    selectedCount: '{selected} van {total} bestanden gekozen',
    emptyRole: 'Voor dit onderdeel is nog geen bestand gevonden.',
    local: 'Er wordt alleen op deze computer gezocht.',
  },

  panel: {
    starting: 'De connector start',
    failed: 'De connector kon niet starten.',
    keychain: 'Sleutelbos wordt geopend',
    checking_models: 'Modelbestanden controleren',
    unlocking: 'Beveiligde verbinding wordt voorbereid',
    startup_hint:
      'Sta toegang tot de sleutelbos toe als het systeem erom vraagt. Dit venster blijft intussen bruikbaar.',
    already_running:
      'Er draait al een andere Brisal AI-connector met dezelfde gegevens. Sluit die af en start deze daarna opnieuw.',
    image_startup_hint:
      'Het controleren van grote modelbestanden kan even duren. Dit venster blijft bruikbaar; er wordt geen afbeelding gemaakt.',
    restart: 'Opnieuw starten',
    quit: 'Stoppen',
    local: 'OP DEZE COMPUTER',
    model: 'Beeldmodel',
    approvals: 'Toestemmingen voor plugins',
    allow: 'Plugin toestaan',
    choose: 'Kiezen',
    empty: 'Nog niet gekozen',
    details: 'Technische details',
    files: 'Modelbestanden',
    max_size: 'Max. zijde',
    grid: 'Formaatraster',
    steps: 'Standaardstappen',
    selection: 'Selectie wijzigen',
    until: 'Geldig tot',
    review_title: 'Toestemming controleren',
    ready: 'Gereed',
    setup: 'Instellen',
    review: 'Controleren',
    busy: 'Bezig',
  },
};
