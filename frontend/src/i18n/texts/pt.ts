// Portuguese, as written in Portugal.
import type { Texts } from './de';

const needsReview =
  'Verifique o estado do modelo local ou das tarefas. Não é possível conceder novas autorizações.';
const generatorBusy = 'O gerador de imagens está a processar um passo.';
const checkpointLimits =
  'Checkpoint SD 1.x padrão completo, um PNG, de texto para imagem. As imagens de referência e a edição ainda não estão disponíveis.';
const removedBySite = 'A ligação foi terminada no WordPress.';

export const pt: Texts = {
  dictionary: {
    'app.title': 'Brisal AI Local Connector',
    'app.dev': 'Modo de desenvolvimento',

    'nav.back': 'Voltar',
    'nav.settings': 'Definições',

    'ollama.title': 'Ollama',
    'ollama.running': 'Detetado',
    'ollama.stopped': 'Não está em execução',
    'ollama.not_installed': 'Não instalado',
    'ollama.incompatible': 'Versão demasiado antiga',
    'ollama.version': 'Versão {version}',
    'ollama.hint.stopped': 'Inicie o Ollama.',
    'ollama.hint.not_installed': 'Instale primeiro o Ollama a partir de ollama.com.',
    'ollama.hint.incompatible': 'Atualize o Ollama (0.5 ou posterior).',
    'ollama.open': 'Abrir Ollama',

    'models.title': 'Modelos',
    'models.count': '{count} modelos disponíveis',
    'models.one': '1 modelo disponível',
    'models.none': 'Nenhum modelo disponível',
    'models.more': '+ mais modelos disponíveis',
    'models.enabled': 'Disponíveis para o WordPress',
    'models.manage': 'Gerir modelos',
    'models.refresh': 'Atualizar modelos',

    'wp.title': 'WordPress',
    'wp.not_paired': 'Ainda não ligado',
    'wp.pairing': 'Emparelhamento em curso',
    'wp.connected': 'Ligado',
    'wp.offline': 'Inacessível',
    'wp.revoked': 'Ligação terminada',
    'wp.connect': 'Ligar o WordPress',
    'wp.retry_in': 'Próxima tentativa dentro de {seconds} s',
    'wp.e2e': 'Encriptação ponto a ponto',
    'wp.no_e2e': 'Sem encriptação ponto a ponto (modo de desenvolvimento)',

    'tunnel.title': 'Ligação segura',
    'tunnel.connected': 'Ativa',
    'tunnel.connecting': 'A ligar',
    'tunnel.disconnected': 'Desligada',
    'tunnel.disabled': 'Direta (modo de desenvolvimento)',

    'load.title': 'Pedidos',
    'load.value': '{active} em curso · {queued} em espera',

    'action.check': 'Verificar ligação',
    'action.pause': 'Pausar',
    'action.resume': 'Retomar',
    'action.paused':
      'O conector está em pausa – entretanto, o WordPress utiliza os seus fornecedores alternativos.',
    'action.checking': 'A verificar…',

    'check.ok': 'Está tudo em ordem.',
    'check.failed': 'A verificação detetou um problema.',

    'wizard.title': 'Ligar o WordPress',
    'wizard.step.ollama': 'Ollama',
    'wizard.step.site': 'Site',
    'wizard.step.confirm': 'Confirmar',
    'wizard.step.done': 'Concluído',
    'wizard.ollama.ok': 'O Ollama está em execução. Segue-se o seu site WordPress.',
    'wizard.ollama.recheck': 'Verificar novamente',
    'wizard.next': 'Seguinte',
    'wizard.site.label': 'Endereço do WordPress',
    'wizard.site.placeholder': 'https://example.com',
    'wizard.site.use_suggestion': 'Utilizar {host}',
    'wizard.code.label': 'Código de emparelhamento',
    'wizard.code.help':
      'Crie o código no WordPress, em «Brisal AI › IA local». É válido durante 10 minutos.',
    'wizard.confirm.question': 'Ligar a este site?',
    'wizard.confirm.explain':
      'O conector permite que este site utilize os seus modelos de IA locais. Ligue apenas sites geridos por si.',
    'wizard.confirm.insecure':
      'Ligação não encriptada – só é permitida no modo de desenvolvimento.',
    'wizard.confirm.button': 'Ligar a {host}',
    'wizard.cancel': 'Cancelar',
    'wizard.working': 'A configurar a ligação…',
    'wizard.done.title': 'Ligado',
    'wizard.done.text': 'O WordPress já pode utilizar os seus modelos locais.',
    'wizard.done.pending':
      'Emparelhado. O WordPress confirmará assim que a ligação segura estiver estabelecida.',
    'wizard.done.close': 'Ir para a vista geral',
    'wizard.error.retry': 'Tentar novamente',
    'wizard.link.received': 'Link de emparelhamento recebido. Verifique e confirme.',

    'connection.title': 'Tipo de ligação',
    'connection.cloud': 'BrisalConnect Cloud (recomendado)',
    'connection.cloud.detail': `O seu computador recebe automaticamente um endereço privado e seguro em ${BRISAL_CLOUD_DOMAIN}. Não é preciso configurar nada.`,
    'connection.cloud.active': `BrisalConnect Cloud – endereço seguro em ${BRISAL_CLOUD_DOMAIN}.`,
    'connection.cloud.saved': 'O BrisalConnect Cloud está selecionado.',
    'connection.custom': 'Domínio próprio (para profissionais e empresas)',
    'connection.custom.detail':
      'O seu próprio túnel Cloudflare no seu domínio. O túnel e o DNS são geridos por si.',
    'connection.custom.active': 'Domínio próprio: {host}',
    'connection.custom.step1':
      'Crie um túnel na sua conta Cloudflare, em Zero Trust › Redes › Túneis.',
    'connection.custom.step2':
      'Adicione um nome de anfitrião público com o serviço {origin} (apenas este computador, não o Ollama diretamente).',
    'connection.custom.step3':
      'No WordPress, em Brisal AI › IA local, autorize o mesmo nome de anfitrião como endpoint próprio.',
    'connection.custom.host': 'Nome de anfitrião',
    'connection.custom.token': 'Token do túnel',
    'connection.custom.token.keep': 'Introduza novamente para alterar',
    'connection.custom.token.help':
      'O token é guardado apenas no porta-chaves deste computador e nunca é mostrado nem transmitido.',
    'connection.custom.save': 'Guardar domínio próprio',
    'connection.custom.saved': 'Domínio próprio guardado. Já pode emparelhar.',
    'connection.locked': 'Para alterar o tipo de ligação, termine primeiro a ligação.',

    'settings.title': 'Definições',
    'settings.device': 'Nome do dispositivo (visível para o administrador do WordPress)',
    'settings.save': 'Guardar',
    'settings.saved': 'Guardado.',
    'settings.autostart': 'Abrir o Brisal AI Local Connector ao iniciar sessão',
    'settings.language': 'Idioma',
    'settings.diagnostics': 'Exportar diagnóstico',
    'settings.diagnostics.hint': 'Contém apenas dados técnicos – sem textos, tokens ou códigos.',
    'settings.diagnostics.saved': 'Guardado em: {path}',
    'settings.cleanup': 'Repetir a limpeza pendente',
    'settings.cleanup.pending': 'Não foi possível concluir todos os passos ao terminar a ligação.',
    'settings.cleanup.done': 'Limpeza concluída.',
    'settings.disconnect': 'Terminar ligação',
    'settings.disconnect.confirm':
      'Quer mesmo terminar a ligação a {host}? O WordPress deixará de poder utilizar os seus modelos locais.',
    'settings.disconnect.yes': 'Sim, terminar',
    'settings.repair': 'Emparelhar novamente',
    'settings.disconnected': 'A ligação foi terminada.',
    'settings.version': 'Versão {version}',
    'settings.update': 'Nova versão disponível: {version}',

    'images.title': 'Imagens locais',
    'images.intro':
      'Permita que determinados plugins criem imagens neste computador. Nada é instalado nem gerado.',
    'images.no_site': 'Ligue primeiro o WordPress com encriptação ponto a ponto.',
    'images.checking': 'Aguarde. O ficheiro do modelo e a ligação estão a ser verificados.',
    'images.host': 'Site',
    'images.confirm': 'Confirmar autorização',
    'images.product': 'Plugin',
    'images.file': 'Ficheiro do modelo',
    'images.hash': 'Soma de verificação do ficheiro',
    'images.workflow': 'Revisão do fluxo de trabalho',
    'images.adopts':
      'Esta confirmação acrescenta metadados de imagem ao emparelhamento existente. Não é necessário um novo código.',
    'images.consent':
      'Tenho o direito de utilizar este modelo e confirmo que o ComfyUI utiliza este ficheiro. Autorizo o site e o plugin indicados.',
    'images.ready': 'Gerador de imagens local configurado',
    'images.needs_review': needsReview,
    'images.busy': generatorBusy,
    'images.limits': checkpointLimits,
    'images.advanced': 'Definição avançada',
    'images.endpoint': 'Endereço local do ComfyUI',
    'images.check': 'Verificar e abrir a pré-visualização',
    'images.revoke_hint':
      'A revogação bloqueia novos acessos. Nas tarefas em curso fica guardado um pedido de cancelamento, o que ainda não confirma que tenham parado.',
    'images.revoke': 'Revogar autorização',
    'images.confirmed': 'Autorização de imagens guardada',
    'images.revoked': 'Autorização de imagens revogada',
    'images.ollama_skip': 'Continuar sem o Ollama',

    'zimages.recipe': 'Receita',
    'zimages.sd1': 'Checkpoint SD 1.x',
    'zimages.diffusion': 'Modelo de difusão',
    'zimages.encoder': 'Codificador de texto',
    'zimages.vae': 'VAE',
    'zimages.limits':
      'Z-Image Turbo: uma imagem, 256–2048 px em múltiplos de 16, semente e 1–20 passos (8 por omissão). Sem prompt negativo.',
    'zimages.consent':
      'Tenho o direito de utilizar estes três ficheiros e confirmo as três somas de verificação e a respetiva atribuição no ComfyUI. Autorizo o site e o plugin indicados.',
    'zimages.invalid': 'Verifique a receita escolhida e todos os respetivos ficheiros de modelo.',

    'maintenance.title': 'Recuperação e manutenção',
    'maintenance.hint':
      'As tarefas por esclarecer continuam bloqueadas. Aqui não são geradas imagens nem retirados modelos da memória. A limpeza só afeta registos próprios expirados ou revogados.',
    'maintenance.cancel_contract':
      'Cancelamento seletivo no backend: ComfyUI 0.42.0. Noutras versões, o cancelamento é apenas pedido.',
    'maintenance.ack':
      'Fechei as outras instâncias do conector e confirmo a ação de manutenção escolhida.',
    'maintenance.recover': 'Reabrir o repositório em segurança',
    'maintenance.refresh': 'Atualizar estado',
    'maintenance.poll': 'Sincronizar tarefa',
    'maintenance.cancel': 'Pedir cancelamento',
    'maintenance.cleanup': 'Limpar registos antigos',
    'maintenance.change': 'Escolher outro modelo',
    'maintenance.change_hint':
      'Mudar de modelo revoga as autorizações de imagens existentes e cancela as tarefas ainda não iniciadas. As tarefas em curso ou por esclarecer têm de terminar primeiro. O novo modelo precisa de uma confirmação própria.',
    'maintenance.done': 'Passo de manutenção concluído; estado atualizado.',
    'maintenance.queued': 'Em espera',
    'maintenance.running': 'Em curso',
    'maintenance.stopping': 'Cancelamento pendente',
    'maintenance.cancelled': 'Cancelada',
    'maintenance.ready': 'Resultado disponível',
    'maintenance.failed': 'Falhou',
    'maintenance.unknown': 'Por esclarecer – o lugar continua bloqueado',
    'maintenance.unresolved_result': 'Resultado por esclarecer; nenhum cálculo em curso detetado',

    'error.generic': 'Erro desconhecido. Tente novamente mais tarde ou exporte um diagnóstico.',
    'error.invalid_code':
      'O código de emparelhamento é inválido. Tem oito caracteres, p. ex., ABC7-K92P.',
    'error.invalid_link': 'O link de emparelhamento é inválido.',
    'error.not_confirmed': 'O emparelhamento não foi confirmado.',
    'error.invalid_site_url': 'Introduza um endereço de site válido.',
    'error.insecure_site_url': 'O endereço tem de começar por https://.',
    'error.foreign_redirect': 'O site redireciona para outro endereço. Introduza o endereço final.',
    'error.connector_api_missing':
      'O Brisal AI (Morvane 1.1 ou posterior) não está ativo neste site.',
    'error.network': 'O site está inacessível. Verifique o endereço e a ligação à Internet.',
    'error.timeout': 'O site não respondeu a tempo.',
    'error.invalid_response': 'O site devolveu uma resposta inesperada.',
    'error.local_credentials_missing': 'Faltam as credenciais locais. Emparelhe novamente.',
    'error.secret_store':
      'Não foi possível guardar as credenciais em segurança. Permita o acesso ao porta-chaves.',
    'error.config_contains_secret':
      'A resposta do site contém algo que parece um segredo e não é guardada.',
    'error.invalid_pair_response': 'A resposta do site estava incompleta ou não era segura.',
    'error.provisioning_unavailable':
      'De momento não é possível configurar a ligação segura. O código continua válido – tente novamente mais tarde.',
    'error.provisioning_not_configured':
      'O serviço de ligação do Brisal AI ainda não está ativado para esta versão.',
    'error.dev_mode_required': 'Este site está configurado para o modo de desenvolvimento.',
    'error.provisioning_failed':
      'Não foi possível configurar a ligação segura. Crie um novo código.',
    'error.endpoint_zone_not_allowed':
      'A zona de ligação deste site não está autorizada para este conector.',
    'error.custom_domain_not_allowed':
      'O WordPress não autorizou o seu domínio. Adicione-o em Brisal AI › IA local.',
    'error.custom_tunnel_missing':
      'Falta o token do túnel para «Domínio próprio». Introduza-o novamente nas definições.',
    'error.e2e_required':
      'Este site ainda não suporta encriptação ponto a ponto. Atualize o Brisal AI no WordPress.',
    'error.already_paired': 'Já existe uma ligação. Termine-a primeiro.',
    'error.endpoint_not_confirmed': 'O WordPress ainda não confirmou a ligação.',
    'error.site_address_mismatch':
      'Segundo o WordPress, o endereço deste site é {host}. Utilize este endereço – o código continua válido.',

    'error.pairing_code_invalid':
      'O código é inválido, expirou ou já foi utilizado. Crie um novo código no WordPress.',
    'error.pairings_locked': 'Demasiadas tentativas falhadas. Crie um novo código no WordPress.',
    'error.rate_limited': 'Demasiadas tentativas. Aguarde um momento.',
    'error.protocol_unsupported':
      'Esta versão do conector não é compatível com a do WordPress. Atualize ambas.',
    'error.invalid_request':
      'O WordPress recusou o pedido do conector. Atualize o conector e o Brisal AI no WordPress.',
    'error.morvane_connector_crypto':
      'O WordPress não consegue encriptar as credenciais em segurança no servidor. Peça ao seu fornecedor de alojamento que verifique a extensão Sodium do PHP.',
    'error.morvane_connector_store':
      'O WordPress não conseguiu guardar a ligação. Crie um novo código e tente novamente.',
    'error.morvane_pairing_store':
      'O WordPress não conseguiu concluir o emparelhamento. Crie um novo código e tente novamente.',
    'error.connector_revoked': removedBySite,
    'error.connector_unknown': 'O WordPress já não reconhece este conector. Emparelhe novamente.',
    'error.unauthorized': 'As credenciais não foram aceites. Emparelhe novamente.',
    'error.morvane_connector_offline': 'O WordPress ainda não consegue contactar o conector.',

    'error.tunnel_binary_missing': 'Falta o componente do túnel nesta instalação.',
    'error.tunnel_binary_unverified':
      'Não foi possível verificar o componente do túnel, pelo que não foi iniciado.',
    'error.tunnel_spawn_failed': 'Não foi possível iniciar o componente do túnel.',
    'error.tunnel_no_credential': 'Faltam as credenciais da ligação segura. Emparelhe novamente.',
    'error.tunnel_exited': 'A ligação segura foi interrompida e está a ser restabelecida.',
    'error.tunnel_listener_elsewhere':
      'O componente do túnel está à escuta num endereço diferente do indicado, pelo que não é possível verificar a ligação.',
    'error.tunnel_not_connected': 'A ligação segura ainda não está estabelecida.',
    'error.endpoint_unverified':
      'A ligação segura está estabelecida, mas ainda não está confirmado que conduz a este computador.',

    'error.custom_hostname_invalid':
      'Introduza um nome de anfitrião válido, p. ex., ia.example.com.',
    'error.custom_hostname_reserved':
      'Este nome de anfitrião pertence ao BrisalConnect Cloud. Utilize um domínio próprio.',
    'error.custom_token_invalid':
      'O token do túnel é inválido. Copie-o por inteiro do painel da Cloudflare.',
    'error.no_pending_pairing': 'Verifique novamente os dados introduzidos.',
    'error.autostart': 'Não foi possível alterar o arranque automático.',
    'error.config': 'Não foi possível guardar a definição.',
    'error.diagnostics': 'Não foi possível guardar o diagnóstico.',
    'error.revoked_by_wordpress': removedBySite,

    'error.image_job_expired': 'A autorização de imagens expirou. Verifique novamente.',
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
      'O ComfyUI está inacessível no endereço local configurado. Verifique o ComfyUI e o endereço.',
    timeout: 'O ComfyUI não respondeu a tempo à verificação dos metadados.',
    http: 'O ComfyUI devolveu um erro HTTP na verificação dos metadados.',
    metadata: 'O ComfyUI não devolveu metadados válidos dentro do limite de tamanho.',
    node: 'Falta uma função do ComfyUI necessária para a receita escolhida.',
    schema: 'A descrição de uma função do ComfyUI não corresponde à receita verificada.',
    choice: 'O ComfyUI não disponibiliza um nome de modelo escolhido ou uma opção necessária.',
    range: 'Os limites de tamanho ou de passos do ComfyUI não correspondem à receita verificada.',
    file: 'Um ficheiro escolhido não pode ser lido ou não corresponde à sua função no modelo.',
    changed: 'Um ficheiro ou a atribuição atual do modelo mudou. A autorização não foi guardada.',
    notReady: 'O emparelhamento local ou o estado das tarefas ainda não permite esta autorização.',
    diagnostics: 'Diagnóstico',
  },

  imageStore: {
    reopened:
      'O repositório de imagens foi reaberto automaticamente após uma execução interrompida. As tarefas existentes foram mantidas.',
    unlimited: 'Até ser revogada',
    lifetime: 'Validade (dias ou ilimitada)',
    recheck: 'Verificar os ficheiros novamente',
    locked:
      'O repositório de imagens está bloqueado: há outro processo do conector em execução ou a última execução não terminou corretamente. Feche por completo a aplicação anterior e verifique novamente; se o bloqueio persistir, abra «Recuperação e manutenção».',
    journal:
      'O repositório de imagens não foi fechado corretamente ou está danificado. Consulte «Recuperação e manutenção».',
    changed:
      'Um ficheiro do modelo ou os seus metadados mudaram. Abra «Escolher outro modelo», selecione os ficheiros e confirme novamente as somas de verificação.',
    failed:
      'Não foi possível concluir a verificação local dos ficheiros. Verifique novamente; há mais detalhes no diagnóstico.',
  },

  finder: {
    title: 'Os seus modelos, sempre à mão',
    kicker: 'MODELOS LOCAIS',
    intro:
      'Escolha os ficheiros da sua receita. Ainda não é carregado nenhum modelo nem gerada nenhuma imagem.',
    action: 'Procurar modelos neste computador',
    searching: 'A procurar nas pastas habituais do ComfyUI…',
    found: 'Ficheiros de modelo encontrados: {count}',
    suggested: 'Para o Z-Image Turbo',
    pending: 'Ainda não verificado',
    empty: 'Ainda não foram encontrados ficheiros de modelo aqui.',
    otherFolder: 'Procurar noutra pasta',
    retry: 'Procurar novamente',
    apply: 'Utilizar seleção',
    close: 'Fechar',
    limited:
      'A pesquisa atingiu um limite. Se necessário, escolha uma pasta de modelos específica.',
    unavailable: 'Não foi possível concluir a pesquisa. Escolha uma pasta de modelos.',
    footer: 'A seleção só é autorizada após as verificações e a sua confirmação.',
    selected: 'Selecionado',
    selectedCount: 'Ficheiros escolhidos: {selected} de {total}',
    emptyRole: 'Ainda não foi encontrado nenhum ficheiro para esta secção.',
    local: 'A pesquisa não sai deste computador.',
  },

  panel: {
    starting: 'A iniciar o conector',
    failed: 'Não foi possível iniciar o conector.',
    keychain: 'A abrir o porta-chaves',
    checking_models: 'A verificar os ficheiros',
    unlocking: 'A preparar a ligação segura',
    startup_hint:
      'Se o sistema o pedir, permita o acesso ao porta-chaves. Entretanto, pode continuar a utilizar esta janela.',
    already_running:
      'Já está em execução outro conector Brisal AI com os mesmos dados. Feche-o e depois reinicie este.',
    image_startup_hint:
      'A verificação de ficheiros de modelo grandes pode demorar um pouco. Pode continuar a utilizar esta janela; não é gerada nenhuma imagem.',
    restart: 'Reiniciar',
    quit: 'Sair',
    local: 'NESTE COMPUTADOR',
    model: 'Modelo de imagem',
    approvals: 'Autorizações de plugins',
    allow: 'Autorizar um plugin',
    choose: 'Escolher',
    empty: 'Ainda não escolhido',
    details: 'Detalhes técnicos',
    files: 'Ficheiros do modelo',
    max_size: 'Lado máximo',
    grid: 'Incremento',
    steps: 'Passos por omissão',
    selection: 'Alterar seleção',
    until: 'Válida até',
    review_title: 'Rever autorização',
    ready: 'Pronto',
    setup: 'Configurar',
    review: 'Rever',
    busy: 'Ocupado',
  },
};
