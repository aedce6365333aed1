// Turkish.
import type { Texts } from './de';

const needsReview =
  'Lütfen yerel modelin veya işlerin durumunu kontrol edin. Yeni izin verilemiyor.';
const generatorBusy = 'Görsel oluşturucu şu anda bir adımı işliyor.';
const checkpointLimits =
  'Eksiksiz standart SD 1.x checkpoint’i, tek PNG, metinden görsele. Referans görseller ve düzenleme henüz kullanılamıyor.';
const removedBySite = 'Bağlantı WordPress’te kaldırıldı.';

export const tr: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Geliştirme modu',

    'nav.back': 'Geri',
    'nav.settings': 'Ayarlar',

    'ollama.title': 'Ollama',
    'ollama.running': 'Bulundu',
    'ollama.stopped': 'Çalışmıyor',
    'ollama.not_installed': 'Yüklü değil',
    'ollama.incompatible': 'Sürüm çok eski',
    'ollama.version': 'Sürüm {version}',
    'ollama.hint.stopped': 'Lütfen Ollama’yı başlatın.',
    'ollama.hint.not_installed': 'Lütfen önce ollama.com adresinden Ollama’yı yükleyin.',
    'ollama.hint.incompatible': 'Lütfen Ollama’yı güncelleyin (0.5 veya üzeri).',
    'ollama.open': 'Ollama’yı aç',

    'models.title': 'Modeller',
    'models.count': '{count} model kullanılabilir',
    'models.one': '1 model kullanılabilir',
    'models.none': 'Kullanılabilir model yok',
    'models.more': '+ başka modeller de var',
    'models.enabled': 'WordPress’in kullanımına açık',
    'models.manage': 'Modelleri yönet',
    'models.refresh': 'Modelleri yenile',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Henüz bağlı değil',
    'wp.pairing': 'Eşleştirme sürüyor',
    'wp.connected': 'Bağlı',
    'wp.offline': 'Ulaşılamıyor',
    'wp.revoked': 'Bağlantı kesildi',
    'wp.connect': 'WordPress’i bağla',
    'wp.retry_in': 'Sonraki deneme {seconds} sn sonra',
    'wp.e2e': 'Uçtan uca şifreli',
    'wp.no_e2e': 'Uçtan uca şifreli değil (geliştirme modu)',

    'tunnel.title': 'Güvenli bağlantı',
    'tunnel.connected': 'Etkin',
    'tunnel.connecting': 'Kuruluyor',
    'tunnel.disconnected': 'Kesildi',
    'tunnel.disabled': 'Doğrudan (geliştirme modu)',

    'load.title': 'İstekler',
    'load.value': '{active} çalışıyor · {queued} bekliyor',

    'action.check': 'Bağlantıyı kontrol et',
    'action.pause': 'Duraklat',
    'action.resume': 'Sürdür',
    'action.paused':
      'Bağlayıcı duraklatıldı; WordPress bu sırada yedek sağlayıcılarını kullanıyor.',
    'action.checking': 'Kontrol ediliyor…',

    'check.ok': 'Her şey yolunda.',
    'check.failed': 'Kontrol sırasında bir sorun bulundu.',

    'wizard.title': 'WordPress’i bağla',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Web sitesi',
    'wizard.step.confirm': 'Onay',
    'wizard.step.done': 'Bitti',
    'wizard.ollama.ok': 'Ollama çalışıyor. Sırada WordPress siteniz var.',
    'wizard.ollama.recheck': 'Yeniden kontrol et',
    'wizard.next': 'İleri',
    'wizard.site.label': 'WordPress adresi',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': '{host} adresini kullan',
    'wizard.code.label': 'Eşleştirme kodu',
    'wizard.code.help':
      'Kodu WordPress’te “Brisal AI › Yerel Yapay Zekâ” bölümünde oluşturun. Kod 10 dakika geçerlidir.',
    'wizard.confirm.question': 'Bu siteye bağlanılsın mı?',
    'wizard.confirm.explain':
      'Bağlayıcı, bu sitenin yerel yapay zekâ modellerinizi kullanmasına izin verir. Yalnızca kendi yönettiğiniz siteleri bağlayın.',
    'wizard.confirm.insecure':
      'Şifrelenmemiş bağlantı; yalnızca geliştirme modunda kullanılabilir.',
    'wizard.confirm.button': '{host} sitesine bağlan',
    'wizard.cancel': 'İptal',
    'wizard.working': 'Bağlantı kuruluyor…',
    'wizard.done.title': 'Bağlandı',
    'wizard.done.text': 'WordPress artık yerel modellerinizi kullanabilir.',
    'wizard.done.pending':
      'Eşleştirildi. Güvenli bağlantı kurulur kurulmaz WordPress bunu onaylayacak.',
    'wizard.done.close': 'Genel bakışa git',
    'wizard.error.retry': 'Yeniden dene',
    'wizard.link.received': 'Eşleştirme bağlantısı alındı. Lütfen kontrol edip onaylayın.',

    'connection.title': 'Bağlantı türü',
    'connection.cloud': 'BrisalConnect Cloud (önerilen)',
    'connection.cloud.detail': `Bilgisayarınız ${BRISAL_CLOUD_DOMAIN} altında otomatik olarak güvenli ve özel bir adres alır. Kurulum gerekmez.`,
    'connection.cloud.active': `BrisalConnect Cloud – ${BRISAL_CLOUD_DOMAIN} altında güvenli adres.`,
    'connection.cloud.saved': 'BrisalConnect Cloud seçildi.',
    'connection.custom': 'Kendi alan adınız (uzmanlar ve şirketler için)',
    'connection.custom.detail':
      'Alan adınız altında kendi Cloudflare tüneliniz. Tüneli ve DNS’i siz yönetirsiniz.',
    'connection.custom.active': 'Kendi alan adınız: {host}',
    'connection.custom.step1':
      'Cloudflare hesabınızda Zero Trust › Networks › Tunnels bölümünde bir tünel oluşturun.',
    'connection.custom.step2':
      'Hizmeti {origin} olan genel bir ana makine adı ekleyin (yalnızca bu bilgisayar, doğrudan Ollama değil).',
    'connection.custom.step3':
      'WordPress’te Brisal AI › Yerel Yapay Zekâ bölümünde aynı ana makine adına kendi uç noktanız olarak izin verin.',
    'connection.custom.host': 'Ana makine adı',
    'connection.custom.token': 'Tünel belirteci',
    'connection.custom.token.keep': 'Değiştirmek için yeniden girin',
    'connection.custom.token.help':
      'Belirteç yalnızca bu bilgisayarın anahtarlığında saklanır; hiçbir zaman gösterilmez veya aktarılmaz.',
    'connection.custom.save': 'Alan adını kaydet',
    'connection.custom.saved': 'Alan adınız kaydedildi. Artık eşleştirebilirsiniz.',
    'connection.locked': 'Bağlantı türünü değiştirmek için önce bağlantıyı kesin.',

    'settings.title': 'Ayarlar',
    'settings.device': 'Cihaz adı (WordPress yöneticisi görür)',
    'settings.save': 'Kaydet',
    'settings.saved': 'Kaydedildi.',
    'settings.autostart': 'Oturum açıldığında Brisal AI Local Connector’ı başlat',
    'settings.language': 'Dil',
    'settings.diagnostics': 'Tanılamayı dışa aktar',
    'settings.diagnostics.hint':
      'Yalnızca teknik bilgiler içerir; metin, belirteç veya kod içermez.',
    'settings.diagnostics.saved': 'Kaydedildiği yer: {path}',
    'settings.cleanup': 'Bekleyen temizliği yeniden dene',
    'settings.cleanup.pending': 'Bağlantı kesilirken bazı adımlar tamamlanamadı.',
    'settings.cleanup.done': 'Temizlik tamamlandı.',
    'settings.disconnect': 'Bağlantıyı kes',
    'settings.disconnect.confirm':
      '{host} ile bağlantı gerçekten kesilsin mi? WordPress artık yerel modellerinizi kullanamayacak.',
    'settings.disconnect.yes': 'Evet, kes',
    'settings.repair': 'Yeniden eşleştir',
    'settings.disconnected': 'Bağlantı kaldırıldı.',
    'settings.version': 'Sürüm {version}',
    'settings.update': 'Yeni sürüm mevcut: {version}',

    'images.title': 'Yerel görseller',
    'images.intro':
      'Seçtiğiniz eklentilerin bu bilgisayarda görsel oluşturmasına izin verin. Hiçbir şey yüklenmez veya oluşturulmaz.',
    'images.no_site': 'Lütfen önce WordPress’i uçtan uca şifrelemeyle bağlayın.',
    'images.checking': 'Lütfen bekleyin. Model dosyası ve bağlantı kontrol ediliyor.',
    'images.host': 'Web sitesi',
    'images.confirm': 'Görsel iznini onayla',
    'images.product': 'Eklenti',
    'images.file': 'Model dosyası',
    'images.hash': 'Model dosyasının sağlama toplamı',
    'images.workflow': 'İş akışı revizyonu',
    'images.adopts':
      'Bu onay, mevcut eşleştirmeye görsel meta verileri ekler. Yeni bir eşleştirme kodu gerekmez.',
    'images.consent':
      'Bu modeli kullanma hakkım var ve ComfyUI’nin bu model dosyasını kullandığını onaylıyorum. Gösterilen siteye ve eklentiye izin veriyorum.',
    'images.ready': 'Yerel görsel oluşturucu hazır',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Gelişmiş ayar',
    'images.endpoint': 'Yerel ComfyUI adresi',
    'images.check': 'Kontrol et ve önizlemeyi aç',
    'images.revoke_hint':
      'İzni geri almak sonraki erişimleri engeller. Çalışan işler için bir iptal isteği kaydedilir; bu, hesaplamanın durduğu anlamına gelmez.',
    'images.revoke': 'İzni geri al',
    'images.confirmed': 'Görsel izni kaydedildi',
    'images.revoked': 'Görsel izni geri alındı',
    'images.ollama_skip': 'Ollama olmadan devam et',

    'zimages.recipe': 'Tarif',
    'zimages.sd1': 'SD 1.x checkpoint’i',
    'zimages.diffusion': 'Difüzyon modeli',
    'zimages.encoder': 'Metin kodlayıcı',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: tek görsel, 16’nın katlarıyla 256–2048 px, seed ve 1–20 adım (varsayılan 8). Negatif istem yok.',
    'zimages.consent':
      'Bu üç dosyayı kullanma hakkım var; üç sağlama toplamını ve ComfyUI’deki atamalarını onaylıyorum. Gösterilen siteye ve eklentiye izin veriyorum.',
    'zimages.invalid': 'Lütfen seçilen tarifi ve tüm model dosyalarını kontrol edin.',

    'maintenance.title': 'Kurtarma ve bakım',
    'maintenance.hint':
      'Durumu belirsiz işler kilitli kalır. Burada görsel oluşturulmaz, modeller bellekten çıkarılmaz. Temizlik yalnızca bağlayıcının süresi dolmuş veya geri alınmış kayıtlarını etkiler.',
    'maintenance.cancel_contract':
      'Arka uçta hedefli iptal: ComfyUI 0.42.0. Diğer sürümlerde iptal yalnızca istenir.',
    'maintenance.ack':
      'Bağlayıcının diğer örneklerini kapattım ve seçilen bakım işlemini onaylıyorum.',
    'maintenance.recover': 'Depoyu güvenle yeniden aç',
    'maintenance.refresh': 'Durumu yenile',
    'maintenance.poll': 'İşi eşitle',
    'maintenance.cancel': 'İptal iste',
    'maintenance.cleanup': 'Eski kayıtları temizle',
    'maintenance.change': 'Başka model seç',
    'maintenance.change_hint':
      'Modeli değiştirmek mevcut görsel izinlerini geri alır ve henüz başlamamış işleri iptal eder. Önce çalışan veya belirsiz işlerin bitmesi gerekir. Yeni model ayrıca onaylanmalıdır.',
    'maintenance.done': 'Bakım adımı tamamlandı; durum yenilendi.',
    'maintenance.queued': 'Bekliyor',
    'maintenance.running': 'Çalışıyor',
    'maintenance.stopping': 'İptal bekleniyor',
    'maintenance.cancelled': 'İptal edildi',
    'maintenance.ready': 'Sonuç hazır',
    'maintenance.failed': 'Başarısız',
    'maintenance.unknown': 'Belirsiz; yer kilitli kalıyor',
    'maintenance.unresolved_result': 'Sonuç belirsiz; süren bir hesaplama saptanmadı',

    'error.generic':
      'Bilinmeyen hata. Lütfen daha sonra yeniden deneyin veya tanılamayı dışa aktarın.',
    'error.invalid_code': 'Eşleştirme kodu geçersiz. Kod sekiz karakterden oluşur, ör. ABC7-K92P.',
    'error.invalid_link': 'Eşleştirme bağlantısı geçersiz.',
    'error.not_confirmed': 'Eşleştirme onaylanmadı.',
    'error.invalid_site_url': 'Lütfen geçerli bir site adresi girin.',
    'error.insecure_site_url': 'Adres https:// ile başlamalıdır.',
    'error.foreign_redirect': 'Site başka bir adrese yönlendiriyor. Lütfen son adresi girin.',
    'error.connector_api_missing': 'Bu sitede Brisal AI (Morvane 1.1 veya üzeri) etkin değil.',
    'error.network': 'Siteye ulaşılamıyor. Lütfen adresi ve internet bağlantınızı kontrol edin.',
    'error.timeout': 'Site zamanında yanıt vermedi.',
    'error.invalid_response': 'Site beklenmeyen bir yanıt döndürdü.',
    'error.local_credentials_missing': 'Yerel kimlik bilgileri eksik. Lütfen yeniden eşleştirin.',
    'error.secret_store':
      'Kimlik bilgileri güvenle saklanamadı. Lütfen anahtarlık erişimine izin verin.',
    'error.config_contains_secret':
      'Web sitesinin yanıtı gizli bilgiye benzeyen bir şey içeriyor ve kaydedilmiyor.',
    'error.invalid_pair_response': 'Sitenin yanıtı eksikti veya güvenli değildi.',
    'error.provisioning_unavailable':
      'Güvenli bağlantı şu anda kurulamıyor. Kod geçerliliğini koruyor; lütfen daha sonra yeniden deneyin.',
    'error.provisioning_not_configured':
      'Brisal AI bağlantı hizmeti bu sürüm için henüz etkinleştirilmedi.',
    'error.dev_mode_required': 'Bu site geliştirme modu için yapılandırılmış.',
    'error.provisioning_failed': 'Güvenli bağlantı kurulamadı. Lütfen yeni bir kod oluşturun.',
    'error.endpoint_zone_not_allowed':
      'Bu sitenin bağlantı bölgesine bu bağlayıcı için izin verilmiyor.',
    'error.custom_domain_not_allowed':
      'WordPress alan adınıza izin vermedi. Lütfen alan adını Brisal AI › Yerel Yapay Zekâ bölümüne ekleyin.',
    'error.custom_tunnel_missing':
      '“Kendi alan adınız” için tünel belirteci eksik. Lütfen ayarlarda yeniden girin.',
    'error.e2e_required':
      'Bu site henüz uçtan uca şifrelemeyi desteklemiyor. Lütfen WordPress’te Brisal AI’ı güncelleyin.',
    'error.already_paired': 'Zaten bir bağlantı var. Lütfen önce bağlantıyı kesin.',
    'error.endpoint_not_confirmed': 'WordPress bağlantıyı henüz onaylamadı.',
    'error.site_address_mismatch':
      'WordPress’e göre bu sitenin adresi {host}. Lütfen bu adresi kullanın; kod geçerliliğini koruyor.',

    'error.pairing_code_invalid':
      'Kod geçersiz, süresi dolmuş veya daha önce kullanılmış. Lütfen WordPress’te yeni bir kod oluşturun.',
    'error.pairings_locked':
      'Çok fazla başarısız deneme yapıldı. Lütfen WordPress’te yeni bir kod oluşturun.',
    'error.rate_limited': 'Çok fazla deneme yapıldı. Lütfen biraz bekleyin.',
    'error.protocol_unsupported':
      'Bu bağlayıcı sürümü WordPress sürümüyle uyumlu değil. Lütfen ikisini de güncelleyin.',
    'error.invalid_request':
      'WordPress bağlayıcının isteğini reddetti. Lütfen bağlayıcıyı ve WordPress’teki Brisal AI’ı güncelleyin.',
    'error.morvane_connector_crypto':
      'WordPress kimlik bilgilerini sunucuda güvenle şifreleyemiyor. Barındırma sağlayıcınızdan Sodium PHP uzantısını kontrol etmesini isteyin.',
    'error.morvane_connector_store':
      'WordPress bağlantıyı kaydedemedi. Lütfen yeni bir kod oluşturup yeniden deneyin.',
    'error.morvane_pairing_store':
      'WordPress eşleştirmeyi tamamlayamadı. Lütfen yeni bir kod oluşturup yeniden deneyin.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown':
      'WordPress artık bu bağlayıcıyı tanımıyor. Lütfen yeniden eşleştirin.',
    'error.unauthorized': 'Kimlik bilgileri kabul edilmedi. Lütfen yeniden eşleştirin.',
    'error.morvane_connector_offline': 'WordPress bağlayıcıya henüz ulaşamıyor.',

    'error.tunnel_binary_missing': 'Bu kurulumda tünel bileşeni eksik.',
    'error.tunnel_binary_unverified': 'Tünel bileşeni doğrulanamadığı için başlatılmadı.',
    'error.tunnel_spawn_failed': 'Tünel bileşeni başlatılamadı.',
    'error.tunnel_no_credential':
      'Güvenli bağlantının kimlik bilgileri eksik. Lütfen yeniden eşleştirin.',
    'error.tunnel_exited': 'Güvenli bağlantı kesildi, yeniden kuruluyor.',
    'error.tunnel_listener_elsewhere':
      'Tünel bileşeni kendisine verilen adresten farklı bir adreste dinliyor, bu yüzden bağlantısı denetlenemiyor.',
    'error.tunnel_not_connected': 'Güvenli bağlantı henüz kurulmadı.',
    'error.endpoint_unverified':
      'Güvenli bağlantı kuruldu, ancak bu bilgisayara ulaştığı henüz doğrulanmadı.',

    'error.custom_hostname_invalid': 'Lütfen geçerli bir ana makine adı girin, ör. ai.example.com.',
    'error.custom_hostname_reserved':
      'Bu ana makine adı BrisalConnect Cloud’a ait. Lütfen kendi alan adınızı kullanın.',
    'error.custom_token_invalid':
      'Tünel belirteci geçersiz. Lütfen belirtecin tamamını Cloudflare panosundan kopyalayın.',
    'error.no_pending_pairing': 'Lütfen girdiğiniz bilgileri yeniden kontrol edin.',
    'error.autostart': 'Otomatik başlatma değiştirilemedi.',
    'error.config': 'Ayar kaydedilemedi.',
    'error.diagnostics': 'Tanılama kaydedilemedi.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'Görsel izninin süresi doldu. Lütfen yeniden kontrol edin.',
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
      'Ayarlanan yerel adreste ComfyUI’ye ulaşılamıyor. Lütfen ComfyUI’yi ve adresi kontrol edin.',
    timeout: 'ComfyUI meta veri kontrolüne süresi içinde yanıt vermedi.',
    http: 'ComfyUI meta veri kontrolünde bir HTTP hatası döndürdü.',
    metadata: 'ComfyUI boyut sınırı içinde geçerli meta veri döndürmedi.',
    node: 'Seçilen tarifin gerektirdiği bir ComfyUI işlevi eksik.',
    schema: 'Bir ComfyUI işlevinin tanımı, incelenen tarifle uyuşmuyor.',
    choice: 'ComfyUI, seçilen bir model adını veya gerekli bir seçeneği sunmuyor.',
    range: 'ComfyUI’nin boyut veya adım sınırları, incelenen tarifle uyuşmuyor.',
    file: 'Seçilen bir dosya okunamıyor veya modeldeki rolüne uymuyor.',
    changed: 'Bir dosya veya mevcut model ataması değişti. İzin kaydedilmedi.',
    notReady: 'Yerel eşleştirme veya işlerin durumu bu izin için henüz hazır değil.',
    diagnostics: 'Tanılama',
  },

  imageStore: {
    reopened:
      'Görsel deposu, yarıda kesilen bir çalışmanın ardından otomatik olarak yeniden açıldı. Mevcut işler korunuyor.',
    unlimited: 'Geri alınana kadar',
    lifetime: 'Geçerlilik (gün veya süresiz)',
    recheck: 'Dosyaları yeniden kontrol et',
    locked:
      'Görsel deposu kilitli: başka bir bağlayıcı işlemi hâlâ çalışıyor veya son çalışma düzgün kapanmadı. Önceki uygulamayı tamamen kapatıp yeniden kontrol edin; kilit sürerse “Kurtarma ve bakım” bölümünü açın.',
    journal:
      'Görsel deposu düzgün kapatılmadı veya hasarlı. Lütfen “Kurtarma ve bakım” bölümüne bakın.',
    changed:
      'Bir model dosyası veya meta verileri değişti. “Başka model seç” ile dosyaları seçin ve sağlama toplamlarını yeniden onaylayın.',
    failed:
      'Yerel dosya kontrolü tamamlanamadı. Lütfen yeniden kontrol edin; ayrıntılar tanılamada yer alıyor.',
  },

  finder: {
    title: 'Modelleriniz elinizin altında',
    kicker: 'YEREL MODELLER',
    intro: 'Tarifiniz için dosyaları seçin. Henüz model yüklenmez ve görsel oluşturulmaz.',
    action: 'Bu bilgisayarda model ara',
    searching: 'Yaygın ComfyUI klasörlerinde aranıyor…',
    found: '{count} model dosyası bulundu',
    suggested: 'Z-Image Turbo için',
    pending: 'Henüz kontrol edilmedi',
    empty: 'Burada henüz model dosyası bulunamadı.',
    otherFolder: 'Başka klasörde ara',
    retry: 'Yeniden ara',
    apply: 'Seçimi kullan',
    close: 'Kapat',
    limited: 'Arama bir sınıra ulaştı. Gerekirse belirli bir model klasörü seçin.',
    unavailable: 'Arama tamamlanamadı. Lütfen bir model klasörü seçin.',
    footer: 'Seçim ancak kontrollerden ve sizin onayınızdan sonra geçerli olur.',
    selected: 'Seçildi',
    selectedCount: '{total} dosyadan {selected} tanesi seçildi',
    emptyRole: 'Bu bölüm için henüz dosya bulunamadı.',
    local: 'Arama yalnızca bu bilgisayarda yapılır.',
  },

  panel: {
    starting: 'Bağlayıcı başlatılıyor',
    failed: 'Bağlayıcı başlatılamadı.',
    keychain: 'Anahtarlık açılıyor',
    checking_models: 'Model dosyaları kontrol ediliyor',
    unlocking: 'Güvenli bağlantı hazırlanıyor',
    startup_hint:
      'Sistem sorarsa anahtarlık erişimine izin verin. Bu sırada pencereyi kullanmaya devam edebilirsiniz.',
    already_running:
      'Aynı verilerle başka bir Brisal AI bağlayıcısı zaten çalışıyor. Onu kapatın, ardından bunu yeniden başlatın.',
    image_startup_hint:
      'Büyük model dosyalarının kontrolü biraz zaman alabilir. Pencereyi kullanmaya devam edebilirsiniz; görsel oluşturulmaz.',
    restart: 'Yeniden başlat',
    quit: 'Çıkış',
    local: 'BU BİLGİSAYARDA',
    model: 'Görsel modeli',
    approvals: 'Eklenti izinleri',
    allow: 'Eklentiye izin ver',
    choose: 'Seç',
    empty: 'Henüz seçilmedi',
    details: 'Teknik ayrıntılar',
    files: 'Model dosyaları',
    max_size: 'En uzun kenar',
    grid: 'Boyut adımı',
    steps: 'Varsayılan adım sayısı',
    selection: 'Seçimi değiştir',
    until: 'Son geçerlilik tarihi',
    review_title: 'İzni gözden geçir',
    ready: 'Hazır',
    setup: 'Kurulum',
    review: 'İncele',
    busy: 'Meşgul',
  },
};
