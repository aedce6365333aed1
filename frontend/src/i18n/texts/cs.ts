// Czech.
import type { Texts } from './de';

const needsReview = 'Zkontrolujte stav místního modelu nebo úloh. Nové oprávnění nelze udělit.';
const generatorBusy = 'Generátor obrázků právě provádí operaci.';
const checkpointLimits =
  'Úplný standardní checkpoint SD 1.x, jeden soubor PNG, obrázek z textu. Referenční obrázky a úpravy zatím nejsou k dispozici.';
const removedBySite = 'Připojení bylo zrušeno ve WordPressu.';

export const cs: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Vývojářský režim',

    'nav.back': 'Zpět',
    'nav.settings': 'Nastavení',

    'ollama.title': 'Ollama',
    'ollama.running': 'Nalezena',
    'ollama.stopped': 'Neběží',
    'ollama.not_installed': 'Není nainstalována',
    'ollama.incompatible': 'Příliš stará verze',
    'ollama.version': 'Verze {version}',
    'ollama.hint.stopped': 'Spusťte aplikaci Ollama.',
    'ollama.hint.not_installed': 'Nejprve nainstalujte aplikaci Ollama z webu ollama.com.',
    'ollama.hint.incompatible': 'Aktualizujte aplikaci Ollama (alespoň na verzi 0.5).',
    'ollama.open': 'Otevřít Ollama',

    'models.title': 'Modely',
    'models.count': 'Dostupné modely: {count}',
    'models.one': '1 dostupný model',
    'models.none': 'Žádné dostupné modely',
    'models.more': '+ další dostupné modely',
    'models.enabled': 'Zpřístupněno pro WordPress',
    'models.manage': 'Spravovat modely',
    'models.refresh': 'Obnovit modely',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Zatím nepřipojeno',
    'wp.pairing': 'Probíhá párování',
    'wp.connected': 'Připojen',
    'wp.offline': 'Není dostupný',
    'wp.revoked': 'Připojení odpojeno',
    'wp.connect': 'Připojit WordPress',
    'wp.retry_in': 'Další pokus za {seconds} s',
    'wp.e2e': 'Koncově šifrováno',
    'wp.no_e2e': 'Bez koncového šifrování (vývojářský režim)',

    'tunnel.title': 'Zabezpečené připojení',
    'tunnel.connected': 'Aktivní',
    'tunnel.connecting': 'Navazuje se',
    'tunnel.disconnected': 'Odpojeno',
    'tunnel.disabled': 'Přímé (vývojářský režim)',

    'load.title': 'Požadavky',
    'load.value': 'Běží: {active} · čeká: {queued}',

    'action.check': 'Zkontrolovat připojení',
    'action.pause': 'Pozastavit',
    'action.resume': 'Pokračovat',
    'action.paused': 'Konektor je pozastaven – WordPress mezitím používá záložní poskytovatele.',
    'action.checking': 'Probíhá kontrola…',

    'check.ok': 'Vše je v pořádku.',
    'check.failed': 'Kontrola zjistila problém.',

    'wizard.title': 'Připojit WordPress',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Web',
    'wizard.step.confirm': 'Potvrzení',
    'wizard.step.done': 'Hotovo',
    'wizard.ollama.ok': 'Ollama běží. Teď je na řadě váš web ve WordPressu.',
    'wizard.ollama.recheck': 'Zkontrolovat znovu',
    'wizard.next': 'Další',
    'wizard.site.label': 'Adresa WordPressu',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Použít {host}',
    'wizard.code.label': 'Párovací kód',
    'wizard.code.help':
      'Kód vytvoříte ve WordPressu v části „Brisal AI › Místní AI“. Platí 10 minut.',
    'wizard.confirm.question': 'Připojit se k tomuto webu?',
    'wizard.confirm.explain':
      'Konektor tomuto webu umožní používat vaše místní modely AI. Připojujte jen weby, které sami provozujete.',
    'wizard.confirm.insecure': 'Nešifrované připojení – povoleno jen ve vývojářském režimu.',
    'wizard.confirm.button': 'Připojit k {host}',
    'wizard.cancel': 'Zrušit',
    'wizard.working': 'Nastavuje se připojení…',
    'wizard.done.title': 'Připojeno',
    'wizard.done.text': 'WordPress nyní může používat vaše místní modely.',
    'wizard.done.pending':
      'Spárováno. WordPress to potvrdí, jakmile bude navázáno zabezpečené připojení.',
    'wizard.done.close': 'Přejít na přehled',
    'wizard.error.retry': 'Zkusit znovu',
    'wizard.link.received': 'Byl přijat párovací odkaz. Zkontrolujte jej a potvrďte.',

    'connection.title': 'Způsob připojení',
    'connection.cloud': 'BrisalConnect Cloud (doporučeno)',
    'connection.cloud.detail': `Váš počítač automaticky získá bezpečnou soukromou adresu v doméně ${BRISAL_CLOUD_DOMAIN}. Není třeba nic nastavovat.`,
    'connection.cloud.active': `BrisalConnect Cloud – bezpečná adresa v doméně ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'Je vybrán BrisalConnect Cloud.',
    'connection.custom': 'Vlastní doména (pro odborníky a firmy)',
    'connection.custom.detail':
      'Vlastní tunel Cloudflare ve vaší doméně. Tunel i DNS spravujete sami.',
    'connection.custom.active': 'Vlastní doména: {host}',
    'connection.custom.step1':
      'Ve svém účtu Cloudflare vytvořte tunel v části Zero Trust › Networks › Tunnels.',
    'connection.custom.step2':
      'Přidejte veřejný název hostitele se službou {origin} (jen tento počítač, ne přímo Ollama).',
    'connection.custom.step3':
      'Ve WordPressu v části Brisal AI › Místní AI povolte stejný název hostitele jako vlastní koncový bod.',
    'connection.custom.host': 'Název hostitele',
    'connection.custom.token': 'Token tunelu',
    'connection.custom.token.keep': 'Pro změnu zadejte znovu',
    'connection.custom.token.help':
      'Token se ukládá jen do klíčenky tohoto počítače a nikdy se nezobrazuje ani nepřenáší.',
    'connection.custom.save': 'Uložit vlastní doménu',
    'connection.custom.saved': 'Vlastní doména je uložena. Nyní můžete párovat.',
    'connection.locked': 'Chcete-li změnit způsob připojení, nejprve se odpojte.',

    'settings.title': 'Nastavení',
    'settings.device': 'Název zařízení (vidí ho správce WordPressu)',
    'settings.save': 'Uložit',
    'settings.saved': 'Uloženo.',
    'settings.autostart': 'Spouštět Brisal AI Local Connector po přihlášení',
    'settings.language': 'Jazyk',
    'settings.diagnostics': 'Exportovat diagnostiku',
    'settings.diagnostics.hint': 'Obsahuje jen technické údaje – žádné texty, tokeny ani kódy.',
    'settings.diagnostics.saved': 'Uloženo do: {path}',
    'settings.cleanup': 'Zopakovat nedokončený úklid',
    'settings.cleanup.pending': 'Při odpojování se nepodařilo dokončit všechny kroky.',
    'settings.cleanup.done': 'Úklid byl dokončen.',
    'settings.disconnect': 'Odpojit',
    'settings.disconnect.confirm':
      'Opravdu se odpojit od {host}? WordPress pak už nebude moci používat vaše místní modely.',
    'settings.disconnect.yes': 'Ano, odpojit',
    'settings.repair': 'Spárovat znovu',
    'settings.disconnected': 'Připojení bylo zrušeno.',
    'settings.version': 'Verze {version}',
    'settings.update': 'Je k dispozici nová verze: {version}',

    'images.title': 'Místní obrázky',
    'images.intro':
      'Povolte jednotlivým pluginům vytvářet obrázky na tomto počítači. Nic se neinstaluje ani negeneruje.',
    'images.no_site': 'Nejprve připojte WordPress s koncovým šifrováním.',
    'images.checking': 'Počkejte prosím. Kontroluje se soubor modelu a připojení.',
    'images.host': 'Web',
    'images.confirm': 'Potvrdit oprávnění',
    'images.product': 'Plugin',
    'images.file': 'Soubor modelu',
    'images.hash': 'Kontrolní součet souboru modelu',
    'images.workflow': 'Revize pracovního postupu',
    'images.adopts':
      'Toto potvrzení doplní stávající párování o metadata obrázků. Nový párovací kód není potřeba.',
    'images.consent':
      'Tento model smím používat a potvrzuji, že ComfyUI používá tento soubor modelu. Uděluji přístup uvedenému webu a pluginu.',
    'images.ready': 'Místní generátor obrázků je nastaven',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Pokročilé nastavení',
    'images.endpoint': 'Místní adresa ComfyUI',
    'images.check': 'Zkontrolovat a otevřít náhled',
    'images.revoke_hint':
      'Odvolání zablokuje další přístup. U běžících úloh se uloží žádost o zrušení; zastavení výpočtu tím ještě není potvrzeno.',
    'images.revoke': 'Odvolat oprávnění',
    'images.confirmed': 'Oprávnění k obrázkům uloženo',
    'images.revoked': 'Oprávnění k obrázkům odvoláno',
    'images.ollama_skip': 'Pokračovat bez aplikace Ollama',

    'zimages.recipe': 'Recept',
    'zimages.sd1': 'Checkpoint SD 1.x',
    'zimages.diffusion': 'Difuzní model',
    'zimages.encoder': 'Kodér textu',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: jeden obrázek, 256–2048 px v násobcích 16, seed a 1–20 kroků (výchozí 8). Bez negativního promptu.',
    'zimages.consent':
      'Tyto tři soubory smím používat a potvrzuji všechny tři kontrolní součty i přiřazení v ComfyUI. Uděluji přístup uvedenému webu a pluginu.',
    'zimages.invalid': 'Zkontrolujte vybraný recept a všechny jeho soubory modelu.',

    'maintenance.title': 'Obnovení a údržba',
    'maintenance.hint':
      'Nevyjasněné úlohy zůstávají zamčené. Zde se negenerují obrázky ani se z paměti neuvolňují modely. Úklid se týká jen vlastních prošlých nebo odvolaných záznamů.',
    'maintenance.cancel_contract':
      'Cílené zrušení v backendu: ComfyUI 0.42.0. U jiných verzí zůstane jen u žádosti o zrušení.',
    'maintenance.ack': 'Ostatní instance konektoru jsou ukončeny a potvrzuji vybranou akci údržby.',
    'maintenance.recover': 'Bezpečně znovu otevřít úložiště',
    'maintenance.refresh': 'Aktualizovat stav',
    'maintenance.poll': 'Synchronizovat úlohu',
    'maintenance.cancel': 'Požádat o zrušení',
    'maintenance.cleanup': 'Uklidit staré záznamy',
    'maintenance.change': 'Vybrat jiný model',
    'maintenance.change_hint':
      'Změna modelu odvolá dosavadní oprávnění k obrázkům a zruší dosud nespuštěné úlohy. Běžící nebo nevyjasněné úlohy musí nejprve skončit. Nový model vyžaduje vlastní potvrzení.',
    'maintenance.done': 'Krok údržby byl dokončen; stav je aktualizován.',
    'maintenance.queued': 'Čeká',
    'maintenance.running': 'Běží',
    'maintenance.stopping': 'Čeká na zrušení',
    'maintenance.cancelled': 'Zrušeno',
    'maintenance.ready': 'Výsledek je k dispozici',
    'maintenance.failed': 'Nezdařilo se',
    'maintenance.unknown': 'Nevyjasněno – místo zůstává zamčené',
    'maintenance.unresolved_result': 'Výsledek nevyjasněn; nebyl zjištěn žádný běžící výpočet',

    'error.generic': 'Neznámá chyba. Zkuste to později nebo exportujte diagnostiku.',
    'error.invalid_code': 'Párovací kód je neplatný. Má osm znaků, např. ABC7-K92P.',
    'error.invalid_link': 'Párovací odkaz je neplatný.',
    'error.not_confirmed': 'Párování nebylo potvrzeno.',
    'error.invalid_site_url': 'Zadejte platnou adresu webu.',
    'error.insecure_site_url': 'Adresa musí začínat na https://.',
    'error.foreign_redirect': 'Web přesměrovává na jinou adresu. Zadejte konečnou adresu.',
    'error.connector_api_missing':
      'Na tomto webu není aktivní Brisal AI (Morvane 1.1 nebo novější).',
    'error.network': 'Web není dostupný. Zkontrolujte adresu a připojení k internetu.',
    'error.timeout': 'Web neodpověděl včas.',
    'error.invalid_response': 'Web vrátil neočekávanou odpověď.',
    'error.local_credentials_missing': 'Chybí místní přístupové údaje. Spárujte znovu.',
    'error.secret_store':
      'Přístupové údaje se nepodařilo bezpečně uložit. Povolte přístup ke klíčence.',
    'error.config_contains_secret':
      'Odpověď webu obsahuje něco, co vypadá jako tajný údaj, a proto se neuloží.',
    'error.invalid_pair_response': 'Odpověď webu byla neúplná nebo nezabezpečená.',
    'error.provisioning_unavailable':
      'Zabezpečené připojení teď nelze nastavit. Kód zůstává platný – zkuste to později.',
    'error.provisioning_not_configured':
      'Služba připojení Brisal AI zatím není pro tuto verzi zapnuta.',
    'error.dev_mode_required': 'Tento web je nastaven pro vývojářský režim.',
    'error.provisioning_failed': 'Zabezpečené připojení se nepodařilo nastavit. Vytvořte nový kód.',
    'error.endpoint_zone_not_allowed':
      'Zóna připojení tohoto webu není pro tento konektor povolena.',
    'error.custom_domain_not_allowed':
      'WordPress vaši vlastní doménu nepovolil. Přidejte ji v části Brisal AI › Místní AI.',
    'error.custom_tunnel_missing':
      'Pro volbu „Vlastní doména“ chybí token tunelu. Zadejte ho znovu v nastavení.',
    'error.e2e_required':
      'Tento web zatím nepodporuje koncové šifrování. Aktualizujte Brisal AI ve WordPressu.',
    'error.already_paired': 'Připojení už existuje. Nejprve se odpojte.',
    'error.endpoint_not_confirmed': 'WordPress připojení zatím nepotvrdil.',
    'error.site_address_mismatch':
      'Podle WordPressu je adresa tohoto webu {host}. Použijte tuto adresu – kód zůstává platný.',

    'error.pairing_code_invalid':
      'Kód je neplatný, vypršel nebo už byl použit. Vytvořte ve WordPressu nový kód.',
    'error.pairings_locked': 'Příliš mnoho neúspěšných pokusů. Vytvořte ve WordPressu nový kód.',
    'error.rate_limited': 'Příliš mnoho pokusů. Chvíli počkejte.',
    'error.protocol_unsupported':
      'Tato verze konektoru neodpovídá verzi ve WordPressu. Aktualizujte obě.',
    'error.invalid_request':
      'WordPress požadavek konektoru odmítl. Aktualizujte konektor i Brisal AI ve WordPressu.',
    'error.morvane_connector_crypto':
      'WordPress nedokáže přístupové údaje na serveru bezpečně zašifrovat. Požádejte poskytovatele hostingu o kontrolu rozšíření PHP Sodium.',
    'error.morvane_connector_store':
      'WordPress nemohl připojení uložit. Vytvořte nový kód a zkuste to znovu.',
    'error.morvane_pairing_store':
      'WordPress nemohl párování dokončit. Vytvořte nový kód a zkuste to znovu.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown': 'WordPress už tento konektor nezná. Spárujte znovu.',
    'error.unauthorized': 'Přístupové údaje nebyly přijaty. Spárujte znovu.',
    'error.morvane_connector_offline': 'WordPress se zatím nemůže s konektorem spojit.',

    'error.tunnel_binary_missing': 'V této instalaci chybí součást tunelu.',
    'error.tunnel_binary_unverified':
      'Součást tunelu se nepodařilo ověřit, a proto nebyla spuštěna.',
    'error.tunnel_spawn_failed': 'Součást tunelu se nepodařilo spustit.',
    'error.tunnel_no_credential':
      'Chybí přístupové údaje pro zabezpečené připojení. Spárujte znovu.',
    'error.tunnel_exited': 'Zabezpečené připojení bylo přerušeno a obnovuje se.',
    'error.tunnel_listener_elsewhere':
      'Součást tunelu naslouchá na jiné adrese, než jaká jí byla zadána, a proto nelze její připojení ověřit.',
    'error.tunnel_not_connected': 'Zabezpečené připojení zatím není navázáno.',
    'error.endpoint_unverified':
      'Zabezpečené připojení je navázáno, ale zatím není ověřeno, že vede k tomuto počítači.',

    'error.custom_hostname_invalid': 'Zadejte platný název hostitele, např. ai.example.com.',
    'error.custom_hostname_reserved':
      'Tento název hostitele patří službě BrisalConnect Cloud. Použijte vlastní doménu.',
    'error.custom_token_invalid':
      'Token tunelu je neplatný. Zkopírujte celý token z ovládacího panelu Cloudflare.',
    'error.no_pending_pairing': 'Znovu zkontrolujte zadané údaje.',
    'error.autostart': 'Automatické spouštění se nepodařilo změnit.',
    'error.config': 'Nastavení se nepodařilo uložit.',
    'error.diagnostics': 'Diagnostiku se nepodařilo uložit.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'Platnost oprávnění k obrázkům vypršela. Zkontrolujte znovu.',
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
    unreachable: 'ComfyUI není na nastavené místní adrese dostupné. Zkontrolujte ComfyUI a adresu.',
    timeout: 'ComfyUI neodpovědělo na kontrolu metadat v časovém limitu.',
    http: 'ComfyUI při kontrole metadat vrátilo chybu HTTP.',
    metadata: 'ComfyUI nevrátilo platná metadata v povolené velikosti.',
    node: 'Chybí funkce ComfyUI, kterou vybraný recept vyžaduje.',
    schema: 'Popis funkce ComfyUI neodpovídá ověřenému receptu.',
    choice: 'ComfyUI nenabízí vybraný název modelu nebo potřebnou volbu.',
    range: 'Limity velikosti nebo kroků v ComfyUI neodpovídají ověřenému receptu.',
    file: 'Vybraný soubor nelze přečíst nebo neodpovídá své roli v modelu.',
    changed: 'Změnil se soubor nebo stávající přiřazení modelu. Oprávnění nebylo uloženo.',
    notReady: 'Místní párování nebo stav úloh zatím toto oprávnění neumožňuje.',
    diagnostics: 'Diagnostika',
  },

  imageStore: {
    reopened:
      'Úložiště obrázků bylo po přerušeném běhu automaticky znovu otevřeno. Stávající úlohy zůstávají zachovány.',
    unlimited: 'Do odvolání',
    lifetime: 'Platnost (dny nebo neomezeně)',
    recheck: 'Znovu zkontrolovat soubory',
    locked:
      'Úložiště obrázků je zamčené: stále běží jiný proces konektoru nebo poslední běh neskončil řádně. Úplně ukončete předchozí aplikaci a zkontrolujte znovu; pokud zámek trvá, otevřete „Obnovení a údržba“.',
    journal:
      'Úložiště obrázků nebylo řádně zavřeno nebo je poškozené. Podívejte se do části „Obnovení a údržba“.',
    changed:
      'Změnil se soubor modelu nebo jeho metadata. Otevřete „Vybrat jiný model“, vyberte soubory a znovu potvrďte kontrolní součty.',
    failed:
      'Místní kontrolu souborů se nepodařilo dokončit. Zkontrolujte znovu; podrobnosti najdete v diagnostice.',
  },

  finder: {
    title: 'Vaše modely po ruce',
    kicker: 'MÍSTNÍ MODELY',
    intro:
      'Vyberte soubory pro svůj recept. Zatím se nenačítá žádný model ani se negeneruje obrázek.',
    action: 'Najít modely v tomto počítači',
    searching: 'Hledáme v obvyklých složkách ComfyUI…',
    found: 'Nalezené soubory modelů: {count}',
    suggested: 'Pro Z-Image Turbo',
    pending: 'Zatím nezkontrolováno',
    empty: 'Zde zatím nebyly nalezeny žádné soubory modelů.',
    otherFolder: 'Prohledat jinou složku',
    retry: 'Hledat znovu',
    apply: 'Použít výběr',
    close: 'Zavřít',
    limited: 'Hledání dosáhlo limitu. V případě potřeby vyberte konkrétní složku modelů.',
    unavailable: 'Hledání se nepodařilo dokončit. Vyberte složku modelů.',
    footer: 'Výběr bude schválen až po následné kontrole a vašem potvrzení.',
    selected: 'Vybráno',
    selectedCount: 'Vybrané soubory: {selected}/{total}',
    emptyRole: 'Pro tuto část zatím nebyl nalezen žádný soubor.',
    local: 'Hledání probíhá jen v tomto počítači.',
  },

  panel: {
    starting: 'Konektor se spouští',
    failed: 'Konektor se nepodařilo spustit.',
    keychain: 'Otevírá se klíčenka',
    checking_models: 'Kontrola souborů modelu',
    unlocking: 'Připravuje se zabezpečené připojení',
    startup_hint:
      'Pokud se systém zeptá, povolte přístup ke klíčence. Okno lze mezitím dál používat.',
    already_running:
      'Se stejnými daty už běží jiný konektor Brisal AI. Ukončete ho a pak tento spusťte znovu.',
    image_startup_hint:
      'Kontrola velkých souborů modelů může chvíli trvat. Okno lze dál používat; žádný obrázek se negeneruje.',
    restart: 'Spustit znovu',
    quit: 'Ukončit',
    local: 'V TOMTO POČÍTAČI',
    model: 'Obrazový model',
    approvals: 'Oprávnění pluginů',
    allow: 'Povolit plugin',
    choose: 'Vybrat',
    empty: 'Zatím nevybráno',
    details: 'Technické podrobnosti',
    files: 'Soubory modelu',
    max_size: 'Max. strana',
    grid: 'Krok velikosti',
    steps: 'Výchozí počet kroků',
    selection: 'Změnit výběr',
    until: 'Platí do',
    review_title: 'Kontrola oprávnění',
    ready: 'Připraveno',
    setup: 'Nastavit',
    review: 'Zkontrolovat',
    busy: 'Zaneprázdněno',
  },
};
