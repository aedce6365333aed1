// Polish.
import type { Texts } from './de';

const needsReview = 'Sprawdź stan lokalnego modelu lub zadań. Nie można nadać nowego uprawnienia.';
const generatorBusy = 'Generator obrazów wykonuje właśnie operację.';
const checkpointLimits =
  'Pełny standardowy checkpoint SD 1.x, jeden plik PNG, obraz z tekstu. Obrazy referencyjne i edycja nie są jeszcze dostępne.';
const removedBySite = 'Połączenie zostało usunięte w WordPressie.';

export const pl: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Tryb deweloperski',

    'nav.back': 'Wstecz',
    'nav.settings': 'Ustawienia',

    'ollama.title': 'Ollama',
    'ollama.running': 'Wykryta',
    'ollama.stopped': 'Nie działa',
    'ollama.not_installed': 'Nie jest zainstalowana',
    'ollama.incompatible': 'Zbyt stara wersja',
    'ollama.version': 'Wersja {version}',
    'ollama.hint.stopped': 'Uruchom aplikację Ollama.',
    'ollama.hint.not_installed': 'Najpierw zainstaluj aplikację Ollama ze strony ollama.com.',
    'ollama.hint.incompatible': 'Zaktualizuj aplikację Ollama (do wersji 0.5 lub nowszej).',
    'ollama.open': 'Otwórz Ollama',

    'models.title': 'Modele',
    'models.count': 'Dostępne modele: {count}',
    'models.one': 'Dostępny 1 model',
    'models.none': 'Brak dostępnych modeli',
    'models.more': '+ więcej dostępnych modeli',
    'models.enabled': 'Udostępnione WordPressowi',
    'models.manage': 'Zarządzaj modelami',
    'models.refresh': 'Odśwież modele',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Jeszcze nie połączono',
    'wp.pairing': 'Trwa parowanie',
    'wp.connected': 'Połączony',
    'wp.offline': 'Nieosiągalny',
    'wp.revoked': 'Rozłączono',
    'wp.connect': 'Połącz z WordPressem',
    'wp.retry_in': 'Następna próba za {seconds} s',
    'wp.e2e': 'Szyfrowanie end-to-end',
    'wp.no_e2e': 'Bez szyfrowania end-to-end (tryb deweloperski)',

    'tunnel.title': 'Bezpieczne połączenie',
    'tunnel.connected': 'Aktywne',
    'tunnel.connecting': 'Łączenie',
    'tunnel.disconnected': 'Rozłączone',
    'tunnel.disabled': 'Bezpośrednie (tryb deweloperski)',

    'load.title': 'Żądania',
    'load.value': 'W toku: {active} · w kolejce: {queued}',

    'action.check': 'Sprawdź połączenie',
    'action.pause': 'Wstrzymaj',
    'action.resume': 'Wznów',
    'action.paused':
      'Konektor jest wstrzymany – WordPress korzysta w tym czasie z dostawców zapasowych.',
    'action.checking': 'Sprawdzanie…',

    'check.ok': 'Wszystko w porządku.',
    'check.failed': 'Podczas sprawdzania wykryto problem.',

    'wizard.title': 'Połącz z WordPressem',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Witryna',
    'wizard.step.confirm': 'Potwierdzenie',
    'wizard.step.done': 'Gotowe',
    'wizard.ollama.ok': 'Ollama działa. Teraz kolej na Twoją witrynę WordPress.',
    'wizard.ollama.recheck': 'Sprawdź ponownie',
    'wizard.next': 'Dalej',
    'wizard.site.label': 'Adres WordPressa',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Użyj {host}',
    'wizard.code.label': 'Kod parowania',
    'wizard.code.help':
      'Utwórz kod w WordPressie w sekcji „Brisal AI › Lokalna AI”. Jest ważny przez 10 minut.',
    'wizard.confirm.question': 'Połączyć z tą witryną?',
    'wizard.confirm.explain':
      'Konektor pozwoli tej witrynie korzystać z Twoich lokalnych modeli AI. Łącz tylko witryny, które prowadzisz samodzielnie.',
    'wizard.confirm.insecure': 'Połączenie nieszyfrowane – dozwolone tylko w trybie deweloperskim.',
    'wizard.confirm.button': 'Połącz z {host}',
    'wizard.cancel': 'Anuluj',
    'wizard.working': 'Konfigurowanie połączenia…',
    'wizard.done.title': 'Połączono',
    'wizard.done.text': 'WordPress może teraz korzystać z Twoich lokalnych modeli.',
    'wizard.done.pending':
      'Sparowano. WordPress to potwierdzi, gdy tylko zostanie nawiązane bezpieczne połączenie.',
    'wizard.done.close': 'Przejdź do przeglądu',
    'wizard.error.retry': 'Spróbuj ponownie',
    'wizard.link.received': 'Odebrano link parowania. Sprawdź i potwierdź.',

    'connection.title': 'Rodzaj połączenia',
    'connection.cloud': 'BrisalConnect Cloud (zalecane)',
    'connection.cloud.detail': `Twój komputer automatycznie otrzyma bezpieczny, prywatny adres w domenie ${BRISAL_CLOUD_DOMAIN}. Nie trzeba niczego konfigurować.`,
    'connection.cloud.active': `BrisalConnect Cloud – bezpieczny adres w domenie ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'Wybrano BrisalConnect Cloud.',
    'connection.custom': 'Własna domena (dla specjalistów i firm)',
    'connection.custom.detail':
      'Własny tunel Cloudflare w Twojej domenie. Tunelem i DNS zarządzasz samodzielnie.',
    'connection.custom.active': 'Własna domena: {host}',
    'connection.custom.step1':
      'Utwórz tunel na swoim koncie Cloudflare w sekcji Zero Trust › Networks › Tunnels.',
    'connection.custom.step2':
      'Dodaj publiczną nazwę hosta z usługą {origin} (tylko ten komputer, nie bezpośrednio Ollama).',
    'connection.custom.step3':
      'W WordPressie w sekcji Brisal AI › Lokalna AI dopuść tę samą nazwę hosta jako własny punkt końcowy.',
    'connection.custom.host': 'Nazwa hosta',
    'connection.custom.token': 'Token tunelu',
    'connection.custom.token.keep': 'Wpisz ponownie, aby zmienić',
    'connection.custom.token.help':
      'Token jest zapisywany tylko w magazynie kluczy tego komputera i nigdy nie jest wyświetlany ani przesyłany.',
    'connection.custom.save': 'Zapisz własną domenę',
    'connection.custom.saved': 'Zapisano własną domenę. Możesz teraz rozpocząć parowanie.',
    'connection.locked': 'Aby zmienić rodzaj połączenia, najpierw się rozłącz.',

    'settings.title': 'Ustawienia',
    'settings.device': 'Nazwa urządzenia (widoczna dla administratora WordPressa)',
    'settings.save': 'Zapisz',
    'settings.saved': 'Zapisano.',
    'settings.autostart': 'Uruchamiaj Brisal AI Local Connector po zalogowaniu',
    'settings.language': 'Język',
    'settings.diagnostics': 'Eksportuj diagnostykę',
    'settings.diagnostics.hint': 'Zawiera tylko dane techniczne – bez tekstów, tokenów i kodów.',
    'settings.diagnostics.saved': 'Zapisano w: {path}',
    'settings.cleanup': 'Ponów zaległe porządkowanie',
    'settings.cleanup.pending': 'Podczas rozłączania nie udało się wykonać wszystkich kroków.',
    'settings.cleanup.done': 'Porządkowanie zakończone.',
    'settings.disconnect': 'Rozłącz',
    'settings.disconnect.confirm':
      'Czy na pewno rozłączyć się z {host}? WordPress nie będzie już mógł korzystać z Twoich lokalnych modeli.',
    'settings.disconnect.yes': 'Tak, rozłącz',
    'settings.repair': 'Sparuj ponownie',
    'settings.disconnected': 'Połączenie zostało usunięte.',
    'settings.version': 'Wersja {version}',
    'settings.update': 'Dostępna jest nowa wersja: {version}',

    'images.title': 'Obrazy lokalne',
    'images.intro':
      'Zezwól wybranym wtyczkom na tworzenie obrazów na tym komputerze. Nic nie jest instalowane ani generowane.',
    'images.no_site': 'Najpierw połącz się z WordPressem z szyfrowaniem end-to-end.',
    'images.checking': 'Chwileczkę. Trwa sprawdzanie pliku modelu i połączenia.',
    'images.host': 'Witryna',
    'images.confirm': 'Potwierdź uprawnienie',
    'images.product': 'Wtyczka',
    'images.file': 'Plik modelu',
    'images.hash': 'Suma kontrolna pliku modelu',
    'images.workflow': 'Wersja przepływu pracy',
    'images.adopts':
      'To potwierdzenie doda metadane obrazów do istniejącego parowania. Nowy kod parowania nie jest potrzebny.',
    'images.consent':
      'Mam prawo używać tego modelu i potwierdzam, że ComfyUI korzysta z tego pliku. Udzielam dostępu wskazanej witrynie i wtyczce.',
    'images.ready': 'Lokalny generator obrazów jest skonfigurowany',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Ustawienie zaawansowane',
    'images.endpoint': 'Lokalny adres ComfyUI',
    'images.check': 'Sprawdź i otwórz podgląd',
    'images.revoke_hint':
      'Cofnięcie blokuje dalszy dostęp. Dla trwających zadań zapisywane jest żądanie anulowania, co nie potwierdza jeszcze zatrzymania obliczeń.',
    'images.revoke': 'Cofnij uprawnienie',
    'images.confirmed': 'Zapisano uprawnienie do obrazów',
    'images.revoked': 'Cofnięto uprawnienie do obrazów',
    'images.ollama_skip': 'Kontynuuj bez aplikacji Ollama',

    'zimages.recipe': 'Przepis',
    'zimages.sd1': 'Checkpoint SD 1.x',
    'zimages.diffusion': 'Model dyfuzyjny',
    'zimages.encoder': 'Koder tekstu',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: jeden obraz, 256–2048 px co 16, ziarno i 1–20 kroków (domyślnie 8). Bez promptu negatywnego.',
    'zimages.consent':
      'Mam prawo używać tych trzech plików i potwierdzam wszystkie trzy sumy kontrolne oraz przypisanie plików w ComfyUI. Udzielam dostępu wskazanej witrynie i wtyczce.',
    'zimages.invalid': 'Sprawdź wybrany przepis i wszystkie jego pliki modelu.',

    'maintenance.title': 'Odzyskiwanie i konserwacja',
    'maintenance.hint':
      'Niewyjaśnione zadania pozostają zablokowane. Tutaj nie są generowane obrazy ani zwalniane modele. Porządkowanie dotyczy tylko własnych wygasłych lub cofniętych wpisów.',
    'maintenance.cancel_contract':
      'Anulowanie konkretnego zadania w backendzie: ComfyUI 0.42.0. W innych wersjach pozostaje tylko żądanie anulowania.',
    'maintenance.ack':
      'Pozostałe instancje konektora są zamknięte i potwierdzam wybraną czynność konserwacyjną.',
    'maintenance.recover': 'Bezpiecznie otwórz magazyn ponownie',
    'maintenance.refresh': 'Odśwież stan',
    'maintenance.poll': 'Zsynchronizuj zadanie',
    'maintenance.cancel': 'Zażądaj anulowania',
    'maintenance.cleanup': 'Usuń stare wpisy',
    'maintenance.change': 'Wybierz inny model',
    'maintenance.change_hint':
      'Zmiana modelu cofa dotychczasowe uprawnienia do obrazów i anuluje nierozpoczęte zadania. Trwające lub niewyjaśnione zadania muszą się najpierw zakończyć. Nowy model wymaga osobnego potwierdzenia.',
    'maintenance.done': 'Czynność konserwacyjna zakończona; stan odświeżony.',
    'maintenance.queued': 'W kolejce',
    'maintenance.running': 'W toku',
    'maintenance.stopping': 'Oczekuje na anulowanie',
    'maintenance.cancelled': 'Anulowano',
    'maintenance.ready': 'Wynik dostępny',
    'maintenance.failed': 'Niepowodzenie',
    'maintenance.unknown': 'Niewyjaśnione – miejsce pozostaje zablokowane',
    'maintenance.unresolved_result': 'Wynik niewyjaśniony; nie wykryto trwających obliczeń',

    'error.generic': 'Nieznany błąd. Spróbuj ponownie później lub wyeksportuj diagnostykę.',
    'error.invalid_code':
      'Kod parowania jest nieprawidłowy. Składa się z ośmiu znaków, np. ABC7-K92P.',
    'error.invalid_link': 'Link parowania jest nieprawidłowy.',
    'error.not_confirmed': 'Parowanie nie zostało potwierdzone.',
    'error.invalid_site_url': 'Wpisz prawidłowy adres witryny.',
    'error.insecure_site_url': 'Adres musi zaczynać się od https://.',
    'error.foreign_redirect': 'Witryna przekierowuje na inny adres. Wpisz adres docelowy.',
    'error.connector_api_missing': 'W tej witrynie nie działa Brisal AI (Morvane 1.1 lub nowszy).',
    'error.network': 'Witryna jest nieosiągalna. Sprawdź adres i połączenie z internetem.',
    'error.timeout': 'Witryna nie odpowiedziała na czas.',
    'error.invalid_response': 'Witryna zwróciła nieoczekiwaną odpowiedź.',
    'error.local_credentials_missing': 'Brakuje lokalnych danych dostępowych. Sparuj ponownie.',
    'error.secret_store':
      'Nie udało się bezpiecznie zapisać danych dostępowych. Zezwól na dostęp do magazynu kluczy.',
    'error.config_contains_secret':
      'Odpowiedź witryny zawiera coś, co wygląda na sekret, i nie zostanie zapisana.',
    'error.invalid_pair_response': 'Odpowiedź witryny była niepełna lub niezabezpieczona.',
    'error.provisioning_unavailable':
      'Nie można teraz skonfigurować bezpiecznego połączenia. Kod pozostaje ważny – spróbuj ponownie później.',
    'error.provisioning_not_configured':
      'Usługa połączeń Brisal AI nie jest jeszcze włączona dla tej wersji.',
    'error.dev_mode_required': 'Ta witryna jest skonfigurowana do trybu deweloperskiego.',
    'error.provisioning_failed':
      'Nie udało się skonfigurować bezpiecznego połączenia. Utwórz nowy kod.',
    'error.endpoint_zone_not_allowed':
      'Strefa połączeń tej witryny nie jest dozwolona dla tego konektora.',
    'error.custom_domain_not_allowed':
      'WordPress nie dopuścił Twojej domeny. Dodaj ją w sekcji Brisal AI › Lokalna AI.',
    'error.custom_tunnel_missing':
      'Dla opcji „Własna domena” brakuje tokenu tunelu. Wpisz go ponownie w ustawieniach.',
    'error.e2e_required':
      'Ta witryna nie obsługuje jeszcze szyfrowania end-to-end. Zaktualizuj Brisal AI w WordPressie.',
    'error.already_paired': 'Połączenie już istnieje. Najpierw się rozłącz.',
    'error.endpoint_not_confirmed': 'WordPress nie potwierdził jeszcze połączenia.',
    'error.site_address_mismatch':
      'Według WordPressa adres tej witryny to {host}. Użyj tego adresu – kod pozostaje ważny.',

    'error.pairing_code_invalid':
      'Kod jest nieprawidłowy, wygasł lub został już użyty. Utwórz nowy kod w WordPressie.',
    'error.pairings_locked': 'Zbyt wiele nieudanych prób. Utwórz nowy kod w WordPressie.',
    'error.rate_limited': 'Zbyt wiele prób. Odczekaj chwilę.',
    'error.protocol_unsupported':
      'Ta wersja konektora nie pasuje do wersji w WordPressie. Zaktualizuj obie.',
    'error.invalid_request':
      'WordPress odrzucił żądanie konektora. Zaktualizuj konektor oraz Brisal AI w WordPressie.',
    'error.morvane_connector_crypto':
      'WordPress nie może bezpiecznie zaszyfrować danych dostępowych na serwerze. Poproś dostawcę hostingu o sprawdzenie rozszerzenia PHP Sodium.',
    'error.morvane_connector_store':
      'WordPress nie mógł zapisać połączenia. Utwórz nowy kod i spróbuj ponownie.',
    'error.morvane_pairing_store':
      'WordPress nie mógł dokończyć parowania. Utwórz nowy kod i spróbuj ponownie.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown': 'WordPress nie rozpoznaje już tego konektora. Sparuj ponownie.',
    'error.unauthorized': 'Dane dostępowe nie zostały przyjęte. Sparuj ponownie.',
    'error.morvane_connector_offline': 'WordPress nie może jeszcze połączyć się z konektorem.',

    'error.tunnel_binary_missing': 'W tej instalacji brakuje składnika tunelu.',
    'error.tunnel_binary_unverified':
      'Nie udało się zweryfikować składnika tunelu, więc nie został uruchomiony.',
    'error.tunnel_spawn_failed': 'Nie udało się uruchomić składnika tunelu.',
    'error.tunnel_no_credential':
      'Brakuje danych dostępowych do bezpiecznego połączenia. Sparuj ponownie.',
    'error.tunnel_exited': 'Bezpieczne połączenie zostało przerwane i jest przywracane.',
    'error.tunnel_listener_elsewhere':
      'Składnik tunelu nasłuchuje na innym adresie niż wskazany, więc nie można sprawdzić jego połączenia.',
    'error.tunnel_not_connected': 'Bezpieczne połączenie nie zostało jeszcze nawiązane.',
    'error.endpoint_unverified':
      'Bezpieczne połączenie jest nawiązane, ale nie potwierdzono jeszcze, że prowadzi do tego komputera.',

    'error.custom_hostname_invalid': 'Wpisz prawidłową nazwę hosta, np. ai.example.com.',
    'error.custom_hostname_reserved':
      'Ta nazwa hosta należy do BrisalConnect Cloud. Użyj własnej domeny.',
    'error.custom_token_invalid':
      'Token tunelu jest nieprawidłowy. Skopiuj cały token z panelu Cloudflare.',
    'error.no_pending_pairing': 'Sprawdź ponownie wpisane dane.',
    'error.autostart': 'Nie udało się zmienić autostartu.',
    'error.config': 'Nie udało się zapisać ustawienia.',
    'error.diagnostics': 'Nie udało się zapisać diagnostyki.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'Uprawnienie do obrazów wygasło. Sprawdź ponownie.',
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
      'ComfyUI jest nieosiągalne pod ustawionym adresem lokalnym. Sprawdź ComfyUI i adres.',
    timeout: 'ComfyUI nie odpowiedziało na czas podczas sprawdzania metadanych.',
    http: 'ComfyUI zwróciło błąd HTTP podczas sprawdzania metadanych.',
    metadata: 'ComfyUI nie zwróciło prawidłowych metadanych o dopuszczalnym rozmiarze.',
    node: 'Brakuje funkcji ComfyUI wymaganej przez wybrany przepis.',
    schema: 'Opis funkcji ComfyUI nie pasuje do sprawdzonego przepisu.',
    choice: 'ComfyUI nie oferuje wybranej nazwy modelu lub wymaganej opcji.',
    range: 'Limity rozmiaru lub kroków w ComfyUI nie pasują do sprawdzonego przepisu.',
    file: 'Wybranego pliku nie można odczytać lub nie pasuje on do swojej roli w modelu.',
    changed:
      'Zmienił się plik lub dotychczasowe przypisanie modelu. Uprawnienie nie zostało zapisane.',
    notReady: 'Lokalne parowanie lub stan zadań nie pozwala jeszcze na nadanie tego uprawnienia.',
    diagnostics: 'Diagnostyka',
  },

  imageStore: {
    reopened:
      'Magazyn obrazów został automatycznie otwarty ponownie po przerwanym uruchomieniu. Istniejące zadania zostały zachowane.',
    unlimited: 'Do odwołania',
    lifetime: 'Ważność (dni lub bez limitu)',
    recheck: 'Sprawdź pliki ponownie',
    locked:
      'Magazyn obrazów jest zablokowany: nadal działa inny proces konektora albo poprzednie uruchomienie nie zakończyło się prawidłowo. Całkowicie zamknij poprzednią aplikację i sprawdź ponownie; jeśli blokada nie zniknie, otwórz „Odzyskiwanie i konserwacja”.',
    journal:
      'Magazyn obrazów nie został prawidłowo zamknięty lub jest uszkodzony. Zajrzyj do sekcji „Odzyskiwanie i konserwacja”.',
    changed:
      'Zmienił się plik modelu lub jego metadane. Otwórz „Wybierz inny model”, wskaż pliki i ponownie potwierdź sumy kontrolne.',
    failed:
      'Nie udało się dokończyć lokalnego sprawdzania plików. Sprawdź ponownie; szczegóły znajdziesz w diagnostyce.',
  },

  finder: {
    title: 'Twoje modele pod ręką',
    kicker: 'MODELE LOKALNE',
    intro:
      'Wybierz pliki do swojego przepisu. Na razie nie jest wczytywany żaden model ani generowany żaden obraz.',
    action: 'Znajdź modele na tym komputerze',
    searching: 'Szukamy w typowych folderach ComfyUI…',
    found: 'Znalezione pliki modeli: {count}',
    suggested: 'Do Z-Image Turbo',
    pending: 'Jeszcze nie sprawdzono',
    empty: 'Nie znaleziono tu jeszcze plików modeli.',
    otherFolder: 'Przeszukaj inny folder',
    retry: 'Szukaj ponownie',
    apply: 'Użyj wybranych',
    close: 'Zamknij',
    limited: 'Wyszukiwanie osiągnęło limit. W razie potrzeby wybierz konkretny folder modeli.',
    unavailable: 'Nie udało się dokończyć wyszukiwania. Wybierz folder modeli.',
    footer: 'Wybór zostanie zatwierdzony dopiero po sprawdzeniu i Twoim potwierdzeniu.',
    selected: 'Wybrano',
    selectedCount: 'Wybrane pliki: {selected} z {total}',
    emptyRole: 'Dla tej sekcji nie znaleziono jeszcze pliku.',
    local: 'Wyszukiwanie odbywa się tylko na tym komputerze.',
  },

  panel: {
    starting: 'Uruchamianie konektora',
    failed: 'Nie udało się uruchomić konektora.',
    keychain: 'Otwieranie magazynu kluczy',
    checking_models: 'Sprawdzanie plików modelu',
    unlocking: 'Przygotowywanie bezpiecznego połączenia',
    startup_hint:
      'Jeśli system o to poprosi, zezwól na dostęp do magazynu kluczy. W tym czasie można korzystać z tego okna.',
    already_running:
      'Z tymi samymi danymi działa już inny konektor Brisal AI. Zamknij go, a potem uruchom ponownie ten.',
    image_startup_hint:
      'Sprawdzanie dużych plików modeli może chwilę potrwać. Z okna można nadal korzystać; żaden obraz nie jest generowany.',
    restart: 'Uruchom ponownie',
    quit: 'Zakończ',
    local: 'NA TYM KOMPUTERZE',
    model: 'Model obrazów',
    approvals: 'Uprawnienia wtyczek',
    allow: 'Nadaj uprawnienie wtyczce',
    choose: 'Wybierz',
    empty: 'Jeszcze nie wybrano',
    details: 'Szczegóły techniczne',
    files: 'Pliki modelu',
    max_size: 'Maks. bok',
    grid: 'Skok rozmiaru',
    steps: 'Domyślna liczba kroków',
    selection: 'Zmień wybór',
    until: 'Ważne do',
    review_title: 'Sprawdź uprawnienie',
    ready: 'Gotowy',
    setup: 'Skonfiguruj',
    review: 'Sprawdź',
    busy: 'Zajęty',
  },
};
