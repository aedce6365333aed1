// Russian.
import type { Texts } from './de';

const needsReview =
  'Проверьте состояние локальной модели или заданий. Выдать новое разрешение нельзя.';
const generatorBusy = 'Генератор изображений сейчас выполняет операцию.';
const checkpointLimits =
  'Полный стандартный чекпойнт SD 1.x, один PNG, изображение по тексту. Референсы и редактирование пока недоступны.';
const removedBySite = 'Подключение разорвано в WordPress.';

export const ru: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Режим разработки',

    'nav.back': 'Назад',
    'nav.settings': 'Настройки',

    'ollama.title': 'Ollama',
    'ollama.running': 'Найдена',
    'ollama.stopped': 'Не запущена',
    'ollama.not_installed': 'Не установлена',
    'ollama.incompatible': 'Версия устарела',
    'ollama.version': 'Версия {version}',
    'ollama.hint.stopped': 'Запустите Ollama.',
    'ollama.hint.not_installed': 'Сначала установите Ollama с сайта ollama.com.',
    'ollama.hint.incompatible': 'Обновите Ollama (нужна версия 0.5 или новее).',
    'ollama.open': 'Открыть Ollama',

    'models.title': 'Модели',
    'models.count': 'Доступно моделей: {count}',
    'models.one': 'Доступна 1 модель',
    'models.none': 'Нет доступных моделей',
    'models.more': '+ доступны и другие модели',
    'models.enabled': 'Доступны для WordPress',
    'models.manage': 'Управление моделями',
    'models.refresh': 'Обновить список моделей',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Ещё не подключено',
    'wp.pairing': 'Идёт сопряжение',
    'wp.connected': 'Подключён',
    'wp.offline': 'Недоступен',
    'wp.revoked': 'Отключено',
    'wp.connect': 'Подключить WordPress',
    'wp.retry_in': 'Следующая попытка через {seconds} с',
    'wp.e2e': 'Сквозное шифрование',
    'wp.no_e2e': 'Без сквозного шифрования (режим разработки)',

    'tunnel.title': 'Защищённое подключение',
    'tunnel.connected': 'Активно',
    'tunnel.connecting': 'Устанавливается',
    'tunnel.disconnected': 'Отключено',
    'tunnel.disabled': 'Напрямую (режим разработки)',

    'load.title': 'Запросы',
    'load.value': 'В работе: {active} · в очереди: {queued}',

    'action.check': 'Проверить подключение',
    'action.pause': 'Приостановить',
    'action.resume': 'Возобновить',
    'action.paused': 'Коннектор приостановлен — WordPress пока использует резервных провайдеров.',
    'action.checking': 'Идёт проверка…',

    'check.ok': 'Всё в порядке.',
    'check.failed': 'При проверке обнаружена проблема.',

    'wizard.title': 'Подключение WordPress',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Сайт',
    'wizard.step.confirm': 'Проверка',
    'wizard.step.done': 'Готово',
    'wizard.ollama.ok': 'Ollama запущена. Следующий шаг — ваш сайт на WordPress.',
    'wizard.ollama.recheck': 'Проверить снова',
    'wizard.next': 'Далее',
    'wizard.site.label': 'Адрес сайта WordPress',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Использовать {host}',
    'wizard.code.label': 'Код сопряжения',
    'wizard.code.help':
      'Создайте код в WordPress в разделе «Brisal AI › Локальный ИИ». Он действует 10 минут.',
    'wizard.confirm.question': 'Подключиться к этому сайту?',
    'wizard.confirm.explain':
      'Коннектор разрешит этому сайту использовать ваши локальные модели ИИ. Подключайте только сайты, которыми управляете сами.',
    'wizard.confirm.insecure': 'Подключение без шифрования допустимо только в режиме разработки.',
    'wizard.confirm.button': 'Подключиться к {host}',
    'wizard.cancel': 'Отмена',
    'wizard.working': 'Настраиваем подключение…',
    'wizard.done.title': 'Подключено',
    'wizard.done.text': 'Теперь WordPress может использовать ваши локальные модели.',
    'wizard.done.pending':
      'Сопряжение выполнено. WordPress подтвердит его, как только будет установлено защищённое подключение.',
    'wizard.done.close': 'Перейти к обзору',
    'wizard.error.retry': 'Повторить',
    'wizard.link.received': 'Получена ссылка для сопряжения. Проверьте и подтвердите.',

    'connection.title': 'Способ подключения',
    'connection.cloud': 'BrisalConnect Cloud (рекомендуется)',
    'connection.cloud.detail': `Компьютер автоматически получит защищённый частный адрес в домене ${BRISAL_CLOUD_DOMAIN}. Настройка не нужна.`,
    'connection.cloud.active': `BrisalConnect Cloud — защищённый адрес в домене ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'Выбран BrisalConnect Cloud.',
    'connection.custom': 'Свой домен (для специалистов и компаний)',
    'connection.custom.detail':
      'Собственный туннель Cloudflare в вашем домене. Туннелем и DNS управляете вы.',
    'connection.custom.active': 'Свой домен: {host}',
    'connection.custom.step1':
      'Создайте туннель в своём аккаунте Cloudflare в разделе Zero Trust › Networks › Tunnels.',
    'connection.custom.step2':
      'Добавьте публичное имя хоста со службой {origin} (только этот компьютер, не Ollama напрямую).',
    'connection.custom.step3':
      'В WordPress в разделе «Brisal AI › Локальный ИИ» разрешите то же имя хоста как свою конечную точку.',
    'connection.custom.host': 'Имя хоста',
    'connection.custom.token': 'Токен туннеля',
    'connection.custom.token.keep': 'Чтобы изменить, введите заново',
    'connection.custom.token.help':
      'Токен сохраняется только в хранилище ключей этого компьютера и никогда не отображается и не передаётся.',
    'connection.custom.save': 'Сохранить свой домен',
    'connection.custom.saved': 'Свой домен сохранён. Теперь можно выполнить сопряжение.',
    'connection.locked': 'Чтобы изменить способ подключения, сначала отключитесь от сайта.',

    'settings.title': 'Настройки',
    'settings.device': 'Имя устройства (видно администратору WordPress)',
    'settings.save': 'Сохранить',
    'settings.saved': 'Сохранено.',
    'settings.autostart': 'Запускать Brisal AI Local Connector при входе в систему',
    'settings.language': 'Язык',
    'settings.diagnostics': 'Экспортировать диагностику',
    'settings.diagnostics.hint':
      'Содержит только технические сведения — без текстов, токенов и кодов.',
    'settings.diagnostics.saved': 'Файл сохранён: {path}',
    'settings.cleanup': 'Повторить незавершённую очистку',
    'settings.cleanup.pending': 'При отключении удалось выполнить не все шаги.',
    'settings.cleanup.done': 'Очистка завершена.',
    'settings.disconnect': 'Отключить',
    'settings.disconnect.confirm':
      'Отключиться от {host}? WordPress больше не сможет использовать ваши локальные модели.',
    'settings.disconnect.yes': 'Да, отключить',
    'settings.repair': 'Повторить сопряжение',
    'settings.disconnected': 'Подключение разорвано.',
    'settings.version': 'Версия {version}',
    'settings.update': 'Доступна новая версия: {version}',

    'images.title': 'Локальные изображения',
    'images.intro':
      'Разрешите отдельным плагинам создавать изображения на этом компьютере. Сейчас ничего не устанавливается и не создаётся.',
    'images.no_site': 'Сначала подключите WordPress со сквозным шифрованием.',
    'images.checking': 'Подождите. Идёт проверка файла модели и подключения.',
    'images.host': 'Сайт',
    'images.confirm': 'Подтвердить разрешение',
    'images.product': 'Плагин',
    'images.file': 'Файл модели',
    'images.hash': 'Контрольная сумма файла модели',
    'images.workflow': 'Ревизия рабочего процесса',
    'images.adopts':
      'Это подтверждение добавит к существующему сопряжению метаданные изображений. Новый код сопряжения не нужен.',
    'images.consent':
      'Я имею право использовать эту модель и подтверждаю, что ComfyUI использует этот файл модели. Я даю доступ указанным сайту и плагину.',
    'images.ready': 'Локальный генератор изображений настроен',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Дополнительная настройка',
    'images.endpoint': 'Локальный адрес ComfyUI',
    'images.check': 'Проверить и открыть предпросмотр',
    'images.revoke_hint':
      'Отзыв блокирует дальнейший доступ. Для выполняемых заданий сохраняется запрос на отмену, но это ещё не значит, что вычисления остановлены.',
    'images.revoke': 'Отозвать разрешение',
    'images.confirmed': 'Разрешение на изображения сохранено',
    'images.revoked': 'Разрешение на изображения отозвано',
    'images.ollama_skip': 'Продолжить без Ollama',

    'zimages.recipe': 'Рецепт',
    'zimages.sd1': 'Чекпойнт SD 1.x',
    'zimages.diffusion': 'Диффузионная модель',
    'zimages.encoder': 'Кодировщик текста',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: одно изображение, 256–2048 px с шагом 16, сид и 1–20 шагов (по умолчанию 8). Без негативного промпта.',
    'zimages.consent':
      'Я имею право использовать эти три файла и подтверждаю все три контрольные суммы и назначение файлов в ComfyUI. Я даю доступ указанным сайту и плагину.',
    'zimages.invalid': 'Проверьте выбранный рецепт и все его файлы моделей.',

    'maintenance.title': 'Восстановление и обслуживание',
    'maintenance.hint':
      'Задания с неясным состоянием остаются заблокированными. Здесь не создаются изображения и не выгружаются модели. Очистка затрагивает только собственные истёкшие или отозванные записи.',
    'maintenance.cancel_contract':
      'Адресная отмена в бэкенде: ComfyUI 0.42.0. В других версиях отмена только запрашивается.',
    'maintenance.ack':
      'Остальные экземпляры коннектора закрыты, я подтверждаю выбранное действие по обслуживанию.',
    'maintenance.recover': 'Безопасно открыть хранилище заново',
    'maintenance.refresh': 'Обновить статус',
    'maintenance.poll': 'Сверить задание',
    'maintenance.cancel': 'Запросить отмену',
    'maintenance.cleanup': 'Удалить старые записи',
    'maintenance.change': 'Выбрать другую модель',
    'maintenance.change_hint':
      'Смена модели отзывает прежние разрешения на изображения и отменяет ещё не начатые задания. Выполняемые задания и задания с неясным состоянием нужно сначала завершить. Новая модель требует отдельного подтверждения.',
    'maintenance.done': 'Шаг обслуживания выполнен, статус обновлён.',
    'maintenance.queued': 'В очереди',
    'maintenance.running': 'Выполняется',
    'maintenance.stopping': 'Ожидает отмены',
    'maintenance.cancelled': 'Отменено',
    'maintenance.ready': 'Результат готов',
    'maintenance.failed': 'Ошибка',
    'maintenance.unknown': 'Состояние неясно — место остаётся занятым',
    'maintenance.unresolved_result': 'Результат неизвестен; активных вычислений не обнаружено',

    'error.generic': 'Неизвестная ошибка. Повторите попытку позже или экспортируйте диагностику.',
    'error.invalid_code':
      'Неверный код сопряжения. Он состоит из восьми символов, например ABC7-K92P.',
    'error.invalid_link': 'Ссылка для сопряжения недействительна.',
    'error.not_confirmed': 'Сопряжение не подтверждено.',
    'error.invalid_site_url': 'Введите правильный адрес сайта.',
    'error.insecure_site_url': 'Адрес должен начинаться с https://.',
    'error.foreign_redirect': 'Сайт перенаправляет на другой адрес. Введите конечный адрес.',
    'error.connector_api_missing':
      'На этом сайте не активирован Brisal AI (Morvane 1.1 или новее).',
    'error.network': 'Сайт недоступен. Проверьте адрес и подключение к интернету.',
    'error.timeout': 'Сайт не ответил вовремя.',
    'error.invalid_response': 'Сайт вернул неожиданный ответ.',
    'error.local_credentials_missing':
      'Локальные учётные данные отсутствуют. Повторите сопряжение.',
    'error.secret_store':
      'Не удалось безопасно сохранить учётные данные. Разрешите доступ к хранилищу ключей.',
    'error.config_contains_secret':
      'Ответ сайта содержит что-то похожее на секрет и не сохраняется.',
    'error.invalid_pair_response': 'Ответ сайта оказался неполным или небезопасным.',
    'error.provisioning_unavailable':
      'Сейчас не удаётся настроить защищённое подключение. Код остаётся действительным — повторите попытку позже.',
    'error.provisioning_not_configured':
      'Для этой версии служба подключения Brisal AI ещё не включена.',
    'error.dev_mode_required': 'Этот сайт настроен для режима разработки.',
    'error.provisioning_failed': 'Не удалось настроить защищённое подключение. Создайте новый код.',
    'error.endpoint_zone_not_allowed':
      'Зона подключения этого сайта не разрешена для данного коннектора.',
    'error.custom_domain_not_allowed':
      'Ваш домен не разрешён в WordPress. Добавьте его в разделе «Brisal AI › Локальный ИИ».',
    'error.custom_tunnel_missing':
      'Для способа «Свой домен» нет токена туннеля. Введите его заново в настройках.',
    'error.e2e_required':
      'Этот сайт пока не поддерживает сквозное шифрование. Обновите Brisal AI в WordPress.',
    'error.already_paired': 'Подключение уже существует. Сначала отключитесь.',
    'error.endpoint_not_confirmed': 'WordPress ещё не подтвердил подключение.',
    'error.site_address_mismatch':
      'По данным WordPress, адрес этого сайта — {host}. Используйте его: код остаётся действительным.',

    'error.pairing_code_invalid':
      'Код неверен, истёк или уже использован. Создайте новый код в WordPress.',
    'error.pairings_locked': 'Слишком много неудачных попыток. Создайте новый код в WordPress.',
    'error.rate_limited': 'Слишком много попыток. Немного подождите.',
    'error.protocol_unsupported':
      'Эта версия коннектора несовместима с версией в WordPress. Обновите обе.',
    'error.invalid_request':
      'WordPress отклонил запрос коннектора. Обновите коннектор и Brisal AI в WordPress.',
    'error.morvane_connector_crypto':
      'WordPress не может надёжно зашифровать учётные данные на сервере. Попросите хостинг-провайдера проверить расширение PHP Sodium.',
    'error.morvane_connector_store':
      'WordPress не удалось сохранить подключение. Создайте новый код и повторите попытку.',
    'error.morvane_pairing_store':
      'WordPress не удалось завершить сопряжение. Создайте новый код и повторите попытку.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown':
      'WordPress больше не распознаёт этот коннектор. Повторите сопряжение.',
    'error.unauthorized': 'Учётные данные не приняты. Повторите сопряжение.',
    'error.morvane_connector_offline': 'WordPress пока не может связаться с коннектором.',

    'error.tunnel_binary_missing': 'В этой установке отсутствует компонент туннеля.',
    'error.tunnel_binary_unverified': 'Компонент туннеля не прошёл проверку и не был запущен.',
    'error.tunnel_spawn_failed': 'Не удалось запустить компонент туннеля.',
    'error.tunnel_no_credential':
      'Нет учётных данных для защищённого подключения. Повторите сопряжение.',
    'error.tunnel_exited': 'Защищённое подключение прервалось и сейчас восстанавливается.',
    'error.tunnel_listener_elsewhere':
      'Компонент туннеля слушает не тот адрес, который ему указан, поэтому его подключение нельзя проверить.',
    'error.tunnel_not_connected': 'Защищённое подключение ещё не установлено.',
    'error.endpoint_unverified':
      'Защищённое подключение установлено, но ещё не подтверждено, что оно ведёт к этому компьютеру.',

    'error.custom_hostname_invalid': 'Введите правильное имя хоста, например ai.example.com.',
    'error.custom_hostname_reserved':
      'Это имя хоста принадлежит BrisalConnect Cloud. Используйте свой домен.',
    'error.custom_token_invalid':
      'Токен туннеля недействителен. Скопируйте его целиком из панели управления Cloudflare.',
    'error.no_pending_pairing': 'Проверьте введённые данные ещё раз.',
    'error.autostart': 'Не удалось изменить автозапуск.',
    'error.config': 'Не удалось сохранить настройку.',
    'error.diagnostics': 'Не удалось сохранить диагностику.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'Срок действия разрешения истёк. Повторите проверку.',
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
    unreachable: 'ComfyUI недоступен по указанному локальному адресу. Проверьте ComfyUI и адрес.',
    timeout: 'ComfyUI не ответил на проверку метаданных за отведённое время.',
    http: 'При проверке метаданных ComfyUI вернул ошибку HTTP.',
    metadata: 'ComfyUI не вернул корректных метаданных допустимого размера.',
    node: 'В ComfyUI нет функции, необходимой для выбранного рецепта.',
    schema: 'Описание функции ComfyUI не соответствует проверенному рецепту.',
    choice: 'ComfyUI не предлагает выбранное имя модели или необходимый параметр.',
    range: 'Ограничения ComfyUI по размеру или числу шагов не соответствуют проверенному рецепту.',
    file: 'Выбранный файл не читается или не соответствует своей роли в модели.',
    changed: 'Файл или текущее назначение модели изменились. Разрешение не сохранено.',
    notReady: 'Локальное сопряжение или хранилище заданий ещё не готовы для этого разрешения.',
    diagnostics: 'Диагностика',
  },

  imageStore: {
    reopened:
      'Хранилище изображений автоматически открыто заново после прерванного запуска. Существующие задания сохранены.',
    unlimited: 'До отзыва',
    lifetime: 'Срок (в днях или бессрочно)',
    recheck: 'Проверить файлы снова',
    locked:
      'Хранилище изображений заблокировано: ещё работает другой процесс коннектора или прошлый сеанс завершился некорректно. Полностью закройте прежнее приложение и повторите проверку. Если блокировка останется, откройте «Восстановление и обслуживание».',
    journal:
      'Хранилище изображений не было корректно закрыто или повреждено. Откройте раздел «Восстановление и обслуживание».',
    changed:
      'Файл модели или его свойства изменились. Нажмите «Выбрать другую модель», выберите файлы и заново подтвердите контрольные суммы.',
    failed:
      'Не удалось завершить локальную проверку файлов. Повторите её; подробности есть в диагностике.',
  },

  finder: {
    title: 'Ваши модели под рукой',
    kicker: 'ЛОКАЛЬНЫЕ МОДЕЛИ',
    intro: 'Выберите файлы для рецепта. Модели пока не загружаются, изображения не создаются.',
    action: 'Найти модели на этом компьютере',
    searching: 'Ищем в обычных папках ComfyUI…',
    found: 'Найдено файлов моделей: {count}',
    suggested: 'Для Z-Image Turbo',
    pending: 'Ещё не проверен',
    empty: 'Здесь пока не найдено файлов моделей.',
    otherFolder: 'Искать в другой папке',
    retry: 'Искать снова',
    apply: 'Применить выбор',
    close: 'Закрыть',
    limited: 'Поиск был ограничен. При необходимости выберите конкретную папку с моделями.',
    unavailable: 'Не удалось завершить поиск. Выберите папку с моделями.',
    footer: 'Выбор вступит в силу только после проверки и вашего подтверждения.',
    selected: 'Выбран',
    selectedCount: 'Выбрано файлов: {selected} из {total}',
    emptyRole: 'Для этого раздела файлы пока не найдены.',
    local: 'Поиск идёт только на этом компьютере.',
  },

  panel: {
    starting: 'Коннектор запускается',
    failed: 'Не удалось запустить коннектор.',
    keychain: 'Открываем хранилище ключей',
    checking_models: 'Проверка файлов моделей',
    unlocking: 'Готовим защищённое подключение',
    startup_hint:
      'Если система запросит доступ к хранилищу ключей, разрешите его. Окном в это время можно пользоваться.',
    already_running:
      'С теми же данными уже работает другой коннектор Brisal AI. Закройте его, затем перезапустите этот.',
    image_startup_hint:
      'Проверка больших файлов моделей может занять некоторое время. Окном можно пользоваться; изображения пока не создаются.',
    restart: 'Перезапустить',
    quit: 'Выйти',
    local: 'НА ЭТОМ КОМПЬЮТЕРЕ',
    model: 'Модель изображений',
    approvals: 'Разрешения плагинов',
    allow: 'Дать доступ плагину',
    choose: 'Выбрать',
    empty: 'Ещё не выбрано',
    details: 'Технические сведения',
    files: 'Файлы модели',
    max_size: 'Макс. сторона',
    grid: 'Шаг размера',
    steps: 'Шагов по умолчанию',
    selection: 'Изменить выбор',
    until: 'Действует до',
    review_title: 'Проверка разрешения',
    ready: 'Готово',
    setup: 'Настройка',
    review: 'Нужна проверка',
    busy: 'Занято',
  },
};
