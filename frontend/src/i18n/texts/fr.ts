// French.
import type { Texts } from './de';

const needsReview =
  'Veuillez vérifier l’état du modèle local ou des tâches. Aucune nouvelle autorisation n’est possible.';
const generatorBusy = 'Le générateur d’images traite une étape.';
const checkpointLimits =
  'Checkpoint SD 1.x standard complet, un PNG, texte vers image. Les images de référence et la retouche ne sont pas encore disponibles.';
const removedBySite = 'La connexion a été supprimée dans WordPress.';

export const fr: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Mode développement',

    'nav.back': 'Retour',
    'nav.settings': 'Réglages',

    'ollama.title': 'Ollama',
    'ollama.running': 'Détecté',
    'ollama.stopped': 'Non lancé',
    'ollama.not_installed': 'Non installé',
    'ollama.incompatible': 'Version trop ancienne',
    'ollama.version': 'Version {version}',
    'ollama.hint.stopped': 'Veuillez lancer Ollama.',
    'ollama.hint.not_installed': 'Veuillez d’abord installer Ollama depuis ollama.com.',
    'ollama.hint.incompatible': 'Veuillez mettre à jour Ollama (0.5 ou version ultérieure).',
    'ollama.open': 'Ouvrir Ollama',

    'models.title': 'Modèles',
    'models.count': '{count} modèles disponibles',
    'models.one': '1 modèle disponible',
    'models.none': 'Aucun modèle disponible',
    'models.more': '+ d’autres modèles disponibles',
    'models.enabled': 'Accessibles à WordPress',
    'models.manage': 'Gérer les modèles',
    'models.refresh': 'Actualiser les modèles',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Pas encore connecté',
    'wp.pairing': 'Appairage en cours',
    'wp.connected': 'Connecté',
    'wp.offline': 'Injoignable',
    'wp.revoked': 'Déconnecté',
    'wp.connect': 'Connecter WordPress',
    'wp.retry_in': 'Nouvelle tentative dans {seconds}\u00a0s',
    'wp.e2e': 'Chiffré de bout en bout',
    'wp.no_e2e': 'Non chiffré de bout en bout (mode développement)',

    'tunnel.title': 'Connexion sécurisée',
    'tunnel.connected': 'Active',
    'tunnel.connecting': 'Connexion en cours',
    'tunnel.disconnected': 'Déconnectée',
    'tunnel.disabled': 'Directe (mode développement)',

    'load.title': 'Requêtes',
    'load.value': '{active} en cours · {queued} en attente',

    'action.check': 'Vérifier la connexion',
    'action.pause': 'Mettre en pause',
    'action.resume': 'Reprendre',
    'action.paused':
      'Le connecteur est en pause\u00a0: WordPress utilise ses fournisseurs de secours en attendant.',
    'action.checking': 'Vérification…',

    'check.ok': 'Tout est en ordre.',
    'check.failed': 'La vérification a révélé un problème.',

    'wizard.title': 'Connecter WordPress',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Site',
    'wizard.step.confirm': 'Confirmation',
    'wizard.step.done': 'Terminé',
    'wizard.ollama.ok': 'Ollama est lancé. Passons à votre site WordPress.',
    'wizard.ollama.recheck': 'Vérifier à nouveau',
    'wizard.next': 'Suivant',
    'wizard.site.label': 'Adresse WordPress',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Utiliser {host}',
    'wizard.code.label': 'Code d’appairage',
    'wizard.code.help':
      'Créez le code dans WordPress, sous «\u00a0Brisal AI › IA locale\u00a0». Il est valable 10 minutes.',
    'wizard.confirm.question': 'Se connecter à ce site\u00a0?',
    'wizard.confirm.explain':
      'Le connecteur autorise ce site à utiliser vos modèles d’IA locaux. Ne connectez que des sites que vous gérez vous-même.',
    'wizard.confirm.insecure':
      'Connexion non chiffrée, autorisée uniquement en mode développement.',
    'wizard.confirm.button': 'Se connecter à {host}',
    'wizard.cancel': 'Annuler',
    'wizard.working': 'Configuration de la connexion…',
    'wizard.done.title': 'Connecté',
    'wizard.done.text': 'WordPress peut désormais utiliser vos modèles locaux.',
    'wizard.done.pending':
      'Appairage effectué. WordPress le confirmera dès que la connexion sécurisée sera établie.',
    'wizard.done.close': 'Aller à la vue d’ensemble',
    'wizard.error.retry': 'Réessayer',
    'wizard.link.received': 'Lien d’appairage reçu. Veuillez vérifier et confirmer.',

    'connection.title': 'Type de connexion',
    'connection.cloud': 'BrisalConnect Cloud (recommandé)',
    'connection.cloud.detail': `Votre ordinateur reçoit automatiquement une adresse privée et sécurisée sous ${BRISAL_CLOUD_DOMAIN}. Aucune configuration requise.`,
    'connection.cloud.active': `BrisalConnect Cloud – adresse sécurisée sous ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'BrisalConnect Cloud est sélectionné.',
    'connection.custom': 'Domaine personnalisé (pour les professionnels et les entreprises)',
    'connection.custom.detail':
      'Votre propre tunnel Cloudflare sous votre domaine. Vous gérez vous-même le tunnel et le DNS.',
    'connection.custom.active': 'Domaine personnalisé\u00a0: {host}',
    'connection.custom.step1':
      'Créez un tunnel dans votre compte Cloudflare, sous Zero Trust › Réseaux › Tunnels.',
    'connection.custom.step2':
      'Ajoutez un nom d’hôte public avec le service {origin} (cet ordinateur uniquement, pas Ollama directement).',
    'connection.custom.step3':
      'Dans WordPress, sous Brisal AI › IA locale, autorisez ce même nom d’hôte comme point de terminaison personnalisé.',
    'connection.custom.host': 'Nom d’hôte',
    'connection.custom.token': 'Jeton du tunnel',
    'connection.custom.token.keep': 'Saisir à nouveau pour le modifier',
    'connection.custom.token.help':
      'Le jeton n’est conservé que dans le trousseau de cet ordinateur\u00a0; il n’est jamais affiché ni transmis.',
    'connection.custom.save': 'Enregistrer le domaine',
    'connection.custom.saved': 'Domaine enregistré. Vous pouvez maintenant procéder à l’appairage.',
    'connection.locked': 'Déconnectez-vous d’abord pour changer de type de connexion.',

    'settings.title': 'Réglages',
    'settings.device': 'Nom de l’appareil (visible par l’administrateur WordPress)',
    'settings.save': 'Enregistrer',
    'settings.saved': 'Enregistré.',
    'settings.autostart': 'Lancer Brisal AI Local Connector à l’ouverture de session',
    'settings.language': 'Langue',
    'settings.diagnostics': 'Exporter le diagnostic',
    'settings.diagnostics.hint':
      'Ne contient que des données techniques\u00a0: ni textes, ni jetons, ni codes.',
    'settings.diagnostics.saved': 'Enregistré sous\u00a0: {path}',
    'settings.cleanup': 'Relancer le nettoyage en attente',
    'settings.cleanup.pending': 'Certaines étapes de la déconnexion n’ont pas pu aboutir.',
    'settings.cleanup.done': 'Nettoyage terminé.',
    'settings.disconnect': 'Déconnecter',
    'settings.disconnect.confirm':
      'Voulez-vous vraiment vous déconnecter de {host}\u00a0? WordPress ne pourra plus utiliser vos modèles locaux.',
    'settings.disconnect.yes': 'Oui, déconnecter',
    'settings.repair': 'Appairer à nouveau',
    'settings.disconnected': 'La connexion a été supprimée.',
    'settings.version': 'Version {version}',
    'settings.update': 'Nouvelle version disponible\u00a0: {version}',

    'images.title': 'Images locales',
    'images.intro':
      'Autorisez certaines extensions à créer des images sur cet ordinateur. Rien n’est installé ni généré.',
    'images.no_site': 'Veuillez d’abord connecter WordPress avec le chiffrement de bout en bout.',
    'images.checking':
      'Veuillez patienter. Le fichier du modèle et la connexion sont en cours de vérification.',
    'images.host': 'Site',
    'images.confirm': 'Confirmer l’autorisation',
    'images.product': 'Extension',
    'images.file': 'Fichier du modèle',
    'images.hash': 'Somme de contrôle du fichier',
    'images.workflow': 'Révision du workflow',
    'images.adopts':
      'Cette confirmation ajoute des métadonnées d’image à l’appairage existant. Aucun nouveau code n’est nécessaire.',
    'images.consent':
      'J’ai le droit d’utiliser ce modèle et je confirme que ComfyUI utilise ce fichier. J’autorise le site et l’extension indiqués.',
    'images.ready': 'Générateur d’images local configuré',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Réglage avancé',
    'images.endpoint': 'Adresse locale de ComfyUI',
    'images.check': 'Vérifier et ouvrir l’aperçu',
    'images.revoke_hint':
      'La révocation bloque tout nouvel accès. Pour les tâches en cours, une demande d’annulation est enregistrée\u00a0; l’arrêt du calcul n’est pas confirmé pour autant.',
    'images.revoke': 'Révoquer l’autorisation',
    'images.confirmed': 'Autorisation d’images enregistrée',
    'images.revoked': 'Autorisation d’images révoquée',
    'images.ollama_skip': 'Continuer sans Ollama',

    'zimages.recipe': 'Recette',
    'zimages.sd1': 'Checkpoint SD 1.x',
    'zimages.diffusion': 'Modèle de diffusion',
    'zimages.encoder': 'Encodeur de texte',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo\u00a0: une image, 256 à 2048 px par pas de 16, graine et 1 à 20 étapes (8 par défaut). Pas de prompt négatif.',
    'zimages.consent':
      'J’ai le droit d’utiliser ces trois fichiers et je confirme les trois sommes de contrôle ainsi que leur affectation dans ComfyUI. J’autorise le site et l’extension indiqués.',
    'zimages.invalid': 'Veuillez vérifier la recette choisie et tous ses fichiers de modèle.',

    'maintenance.title': 'Récupération et maintenance',
    'maintenance.hint':
      'Les tâches à l’état incertain restent verrouillées. Aucune image n’est générée et aucun modèle n’est déchargé ici. Le nettoyage ne concerne que les données expirées ou révoquées du connecteur.',
    'maintenance.cancel_contract':
      'Annulation ciblée côté moteur\u00a0: ComfyUI 0.42.0. Avec les autres versions, l’annulation est seulement demandée.',
    'maintenance.ack':
      'J’ai quitté les autres instances du connecteur et je confirme l’opération de maintenance choisie.',
    'maintenance.recover': 'Rouvrir le stockage en toute sécurité',
    'maintenance.refresh': 'Actualiser l’état',
    'maintenance.poll': 'Synchroniser la tâche',
    'maintenance.cancel': 'Demander l’annulation',
    'maintenance.cleanup': 'Nettoyer les anciennes données',
    'maintenance.change': 'Choisir un autre modèle',
    'maintenance.change_hint':
      'Changer de modèle révoque les autorisations d’images existantes et annule les tâches non démarrées. Les tâches en cours ou incertaines doivent d’abord se terminer. Le nouveau modèle exige sa propre confirmation.',
    'maintenance.done': 'Opération de maintenance terminée\u00a0; état actualisé.',
    'maintenance.queued': 'En attente',
    'maintenance.running': 'En cours',
    'maintenance.stopping': 'Annulation en attente',
    'maintenance.cancelled': 'Annulée',
    'maintenance.ready': 'Résultat disponible',
    'maintenance.failed': 'Échec',
    'maintenance.unknown': 'État incertain, la place reste verrouillée',
    'maintenance.unresolved_result': 'Résultat incertain\u00a0; aucun calcul en cours détecté',

    'error.generic': 'Erreur inconnue. Veuillez réessayer plus tard ou exporter un diagnostic.',
    'error.invalid_code':
      'Le code d’appairage n’est pas valide. Il compte huit caractères, par exemple ABC7-K92P.',
    'error.invalid_link': 'Le lien d’appairage n’est pas valide.',
    'error.not_confirmed': 'L’appairage n’a pas été confirmé.',
    'error.invalid_site_url': 'Veuillez saisir une adresse de site valide.',
    'error.insecure_site_url': 'L’adresse doit commencer par https://.',
    'error.foreign_redirect':
      'Le site redirige vers une autre adresse. Veuillez saisir l’adresse finale.',
    'error.connector_api_missing':
      'Brisal AI (Morvane 1.1 ou version ultérieure) n’est pas actif sur ce site.',
    'error.network':
      'Le site est injoignable. Veuillez vérifier l’adresse et votre connexion Internet.',
    'error.timeout': 'Le site n’a pas répondu à temps.',
    'error.invalid_response': 'Le site a renvoyé une réponse inattendue.',
    'error.local_credentials_missing':
      'Les identifiants locaux sont introuvables. Veuillez refaire l’appairage.',
    'error.secret_store':
      'Les identifiants n’ont pas pu être enregistrés de façon sécurisée. Veuillez autoriser l’accès au trousseau.',
    'error.config_contains_secret':
      'La réponse du site contient quelque chose qui ressemble à un secret et n’est pas enregistrée.',
    'error.invalid_pair_response': 'La réponse du site était incomplète ou non sécurisée.',
    'error.provisioning_unavailable':
      'La connexion sécurisée ne peut pas être configurée pour le moment. Le code reste valable\u00a0: veuillez réessayer plus tard.',
    'error.provisioning_not_configured':
      'Le service de connexion Brisal AI n’est pas encore activé pour cette version.',
    'error.dev_mode_required': 'Ce site est configuré pour le mode développement.',
    'error.provisioning_failed':
      'La connexion sécurisée n’a pas pu être configurée. Veuillez créer un nouveau code.',
    'error.endpoint_zone_not_allowed':
      'La zone de connexion de ce site n’est pas autorisée pour ce connecteur.',
    'error.custom_domain_not_allowed':
      'WordPress n’a pas autorisé votre domaine. Veuillez l’y ajouter sous Brisal AI › IA locale.',
    'error.custom_tunnel_missing':
      'Le jeton du tunnel manque pour «\u00a0Domaine personnalisé\u00a0». Veuillez le saisir à nouveau dans les réglages.',
    'error.e2e_required':
      'Ce site ne prend pas encore en charge le chiffrement de bout en bout. Veuillez mettre à jour Brisal AI dans WordPress.',
    'error.already_paired': 'Une connexion existe déjà. Veuillez d’abord vous déconnecter.',
    'error.endpoint_not_confirmed': 'WordPress n’a pas encore confirmé la connexion.',
    'error.site_address_mismatch':
      'Selon WordPress, l’adresse de ce site est {host}. Veuillez utiliser cette adresse\u00a0; le code reste valable.',

    'error.pairing_code_invalid':
      'Le code est incorrect, a expiré ou a déjà servi. Veuillez en créer un nouveau dans WordPress.',
    'error.pairings_locked':
      'Trop de tentatives infructueuses. Veuillez créer un nouveau code dans WordPress.',
    'error.rate_limited': 'Trop de tentatives. Veuillez patienter un instant.',
    'error.protocol_unsupported':
      'Cette version du connecteur ne correspond pas à celle de WordPress. Veuillez mettre les deux à jour.',
    'error.invalid_request':
      'WordPress a refusé la requête du connecteur. Veuillez mettre à jour le connecteur et Brisal AI dans WordPress.',
    'error.morvane_connector_crypto':
      'WordPress ne peut pas chiffrer les identifiants de façon sûre sur le serveur. Demandez à votre hébergeur de vérifier l’extension PHP Sodium.',
    'error.morvane_connector_store':
      'WordPress n’a pas pu enregistrer la connexion. Veuillez créer un nouveau code et réessayer.',
    'error.morvane_pairing_store':
      'WordPress n’a pas pu terminer l’appairage. Veuillez créer un nouveau code et réessayer.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown':
      'WordPress ne reconnaît plus ce connecteur. Veuillez refaire l’appairage.',
    'error.unauthorized': 'Les identifiants ont été refusés. Veuillez refaire l’appairage.',
    'error.morvane_connector_offline': 'WordPress ne parvient pas encore à joindre le connecteur.',

    'error.tunnel_binary_missing': 'Le composant du tunnel est absent de cette installation.',
    'error.tunnel_binary_unverified':
      'Le composant du tunnel n’a pas pu être vérifié et n’a pas été lancé.',
    'error.tunnel_spawn_failed': 'Le composant du tunnel n’a pas pu être lancé.',
    'error.tunnel_no_credential':
      'Les identifiants de la connexion sécurisée sont introuvables. Veuillez refaire l’appairage.',
    'error.tunnel_exited':
      'La connexion sécurisée a été interrompue et est en cours de rétablissement.',
    'error.tunnel_listener_elsewhere':
      'Le composant du tunnel écoute sur une autre adresse que celle indiquée, sa connexion ne peut donc pas être vérifiée.',
    'error.tunnel_not_connected': 'La connexion sécurisée n’est pas encore établie.',
    'error.endpoint_unverified':
      'La connexion sécurisée est établie, mais il n’est pas encore vérifié qu’elle mène à cet ordinateur.',

    'error.custom_hostname_invalid':
      'Veuillez saisir un nom d’hôte valide, par exemple ia.example.com.',
    'error.custom_hostname_reserved':
      'Ce nom d’hôte appartient à BrisalConnect Cloud. Veuillez utiliser votre propre domaine.',
    'error.custom_token_invalid':
      'Le jeton du tunnel n’est pas valide. Veuillez le copier en entier depuis le tableau de bord Cloudflare.',
    'error.no_pending_pairing': 'Veuillez vérifier à nouveau votre saisie.',
    'error.autostart': 'Le lancement automatique n’a pas pu être modifié.',
    'error.config': 'Le réglage n’a pas pu être enregistré.',
    'error.diagnostics': 'Le diagnostic n’a pas pu être enregistré.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'L’autorisation d’images a expiré. Veuillez vérifier à nouveau.',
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
      'ComfyUI est injoignable à l’adresse locale configurée. Veuillez vérifier ComfyUI et son adresse.',
    timeout: 'ComfyUI n’a pas répondu à temps à la vérification des métadonnées.',
    http: 'ComfyUI a renvoyé une erreur HTTP lors de la vérification des métadonnées.',
    metadata: 'ComfyUI n’a pas renvoyé de métadonnées valides dans la limite de taille.',
    node: 'Une fonction de ComfyUI requise par la recette choisie est absente.',
    schema: 'La description d’une fonction de ComfyUI ne correspond pas à la recette vérifiée.',
    choice: 'ComfyUI ne propose pas un nom de modèle choisi ou une option requise.',
    range:
      'Les limites de taille ou d’étapes de ComfyUI ne correspondent pas à la recette vérifiée.',
    file: 'Un fichier choisi est illisible ou ne correspond pas à son rôle dans le modèle.',
    changed:
      'Un fichier ou l’affectation actuelle du modèle a changé. L’autorisation n’a pas été enregistrée.',
    notReady: 'L’appairage local ou l’état des tâches ne permet pas encore cette autorisation.',
    diagnostics: 'Diagnostic',
  },

  imageStore: {
    reopened:
      'Le stockage des images a été rouvert automatiquement après une exécution interrompue. Les tâches existantes sont conservées.',
    unlimited: 'Jusqu’à révocation',
    lifetime: 'Validité (jours ou illimitée)',
    recheck: 'Revérifier les fichiers',
    locked:
      'Le stockage des images est verrouillé\u00a0: un autre processus du connecteur tourne encore ou la dernière exécution ne s’est pas terminée correctement. Quittez complètement l’application précédente et vérifiez à nouveau\u00a0; si le verrou persiste, ouvrez «\u00a0Récupération et maintenance\u00a0».',
    journal:
      'Le stockage des images n’a pas été fermé correctement ou est endommagé. Veuillez consulter «\u00a0Récupération et maintenance\u00a0».',
    changed:
      'Un fichier de modèle ou ses attributs ont changé. Ouvrez «\u00a0Choisir un autre modèle\u00a0», sélectionnez les fichiers et confirmez à nouveau leurs sommes de contrôle.',
    failed:
      'La vérification locale des fichiers n’a pas abouti. Veuillez recommencer\u00a0; le diagnostic donne plus de détails.',
  },

  finder: {
    title: 'Vos modèles à portée de main',
    kicker: 'MODÈLES LOCAUX',
    intro:
      'Choisissez les fichiers de votre recette. Aucun modèle n’est encore chargé, aucune image générée.',
    action: 'Rechercher des modèles sur cet ordinateur',
    searching: 'Recherche dans les dossiers ComfyUI habituels…',
    found: 'Fichiers de modèle trouvés\u00a0: {count}',
    suggested: 'Pour Z-Image Turbo',
    pending: 'Pas encore vérifié',
    empty: 'Aucun fichier de modèle n’a encore été trouvé ici.',
    otherFolder: 'Chercher dans un autre dossier',
    retry: 'Relancer la recherche',
    apply: 'Valider la sélection',
    close: 'Fermer',
    limited:
      'La recherche a atteint une limite. Choisissez un dossier de modèles précis si nécessaire.',
    unavailable: 'La recherche n’a pas abouti. Veuillez choisir un dossier de modèles.',
    footer: 'La sélection n’est autorisée qu’après la vérification et votre confirmation.',
    selected: 'Sélectionné',
    selectedCount: 'Fichiers choisis\u00a0: {selected} sur {total}',
    emptyRole: 'Aucun fichier n’a encore été trouvé pour cette section.',
    local: 'La recherche reste sur cet ordinateur.',
  },

  panel: {
    starting: 'Démarrage du connecteur',
    failed: 'Le connecteur n’a pas pu démarrer.',
    keychain: 'Ouverture du trousseau',
    checking_models: 'Vérification des fichiers',
    unlocking: 'Préparation de la connexion sécurisée',
    startup_hint:
      'Si le système le demande, autorisez l’accès au trousseau. Cette fenêtre reste utilisable pendant ce temps.',
    already_running:
      'Un autre connecteur Brisal AI fonctionne déjà avec les mêmes données. Quittez-le, puis redémarrez celui-ci.',
    image_startup_hint:
      'La vérification des gros fichiers de modèle peut prendre un peu de temps. Cette fenêtre reste utilisable\u00a0; aucune image n’est générée.',
    restart: 'Redémarrer',
    quit: 'Quitter',
    local: 'SUR CET ORDINATEUR',
    model: 'Modèle d’image',
    approvals: 'Autorisations des extensions',
    allow: 'Autoriser une extension',
    choose: 'Choisir',
    empty: 'Pas encore choisi',
    details: 'Détails techniques',
    files: 'Fichiers du modèle',
    max_size: 'Côté max.',
    grid: 'Incrément de taille',
    steps: 'Étapes par défaut',
    selection: 'Modifier le choix',
    until: 'Valable jusqu’au',
    review_title: 'Vérifier l’autorisation',
    ready: 'Prêt',
    setup: 'À configurer',
    review: 'À vérifier',
    busy: 'Occupé',
  },
};
