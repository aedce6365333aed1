#include "tray_labels.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "runtime/settings.hpp"

namespace brisal_ai_connector {
namespace {

struct Translation {
  std::string_view language;
  /// In the order of `TrayLabelKey`.
  std::array<std::string_view, std::to_underlying(TrayLabelKey::OllamaOld) + 1> labels;
};

constexpr auto translations = std::to_array<Translation>({
    {"en",
     {"Open status", "Check connection", "Open Ollama", "Settings", "Quit", "WordPress connected",
      "Pairing in progress", "WordPress unreachable", "Disconnected", "Not connected yet", "Paused",
      "Ollama not running", "Ollama not installed", "Ollama version too old"}},
    {"de",
     {"Status öffnen", "Verbindung prüfen", "Ollama öffnen", "Einstellungen", "Beenden",
      "WordPress verbunden", "Kopplung läuft", "WordPress nicht erreichbar", "Verbindung getrennt",
      "Noch nicht verbunden", "Pausiert", "Ollama läuft nicht", "Ollama nicht installiert",
      "Ollama-Version zu alt"}},
    {"cs",
     {"Otevřít stav", "Zkontrolovat připojení", "Otevřít Ollama", "Nastavení", "Ukončit",
      "WordPress připojen", "Probíhá párování", "WordPress není dostupný", "Připojení odpojeno",
      "Zatím nepřipojeno", "Pozastaveno", "Ollama neběží", "Ollama není nainstalována",
      "Verze Ollama je příliš stará"}},
    {"es",
     {"Abrir estado", "Comprobar conexión", "Abrir Ollama", "Ajustes", "Salir",
      "WordPress conectado", "Vinculación en curso", "WordPress no disponible", "Desconectado",
      "Aún no conectado", "En pausa", "Ollama no se está ejecutando", "Ollama no instalado",
      "Versión de Ollama demasiado antigua"}},
    {"fr",
     {"Afficher l’état", "Vérifier la connexion", "Ouvrir Ollama", "Réglages", "Quitter",
      "WordPress connecté", "Appairage en cours", "WordPress injoignable", "Déconnecté",
      "Pas encore connecté", "En pause", "Ollama n’est pas lancé", "Ollama non installé",
      "Version d’Ollama trop ancienne"}},
    {"it",
     {"Apri stato", "Verifica connessione", "Apri Ollama", "Impostazioni", "Esci",
      "WordPress connesso", "Abbinamento in corso", "WordPress non raggiungibile", "Disconnesso",
      "Non ancora connesso", "In pausa", "Ollama non in esecuzione", "Ollama non installato",
      "Versione di Ollama troppo vecchia"}},
    {"nl",
     {"Status openen", "Verbinding controleren", "Ollama openen", "Instellingen", "Stoppen",
      "WordPress verbonden", "Koppelen bezig", "WordPress niet bereikbaar", "Verbinding verbroken",
      "Nog niet verbonden", "Gepauzeerd", "Ollama draait niet", "Ollama niet geïnstalleerd",
      "Ollama-versie te oud"}},
    {"pl",
     {"Otwórz stan", "Sprawdź połączenie", "Otwórz Ollama", "Ustawienia", "Zakończ",
      "WordPress połączony", "Trwa parowanie", "WordPress nieosiągalny", "Rozłączono",
      "Jeszcze nie połączono", "Wstrzymano", "Ollama nie działa", "Ollama nie jest zainstalowana",
      "Zbyt stara wersja Ollama"}},
    {"pt",
     {"Abrir estado", "Verificar ligação", "Abrir Ollama", "Definições", "Sair", "WordPress ligado",
      "Emparelhamento em curso", "WordPress inacessível", "Ligação terminada", "Ainda não ligado",
      "Em pausa", "Ollama não está em execução", "Ollama não instalado",
      "Versão do Ollama demasiado antiga"}},
    {"ru",
     {"Открыть статус", "Проверить подключение", "Открыть Ollama", "Настройки", "Выйти",
      "WordPress подключён", "Идёт сопряжение", "WordPress недоступен", "Отключено",
      "Ещё не подключено", "Приостановлено", "Ollama не запущена", "Ollama не установлена",
      "Версия Ollama устарела"}},
    {"tr",
     {"Durumu aç", "Bağlantıyı kontrol et", "Ollama’yı aç", "Ayarlar", "Çıkış", "WordPress bağlı",
      "Eşleştirme sürüyor", "WordPress’e ulaşılamıyor", "Bağlantı kesildi", "Henüz bağlı değil",
      "Duraklatıldı", "Ollama çalışmıyor", "Ollama yüklü değil", "Ollama sürümü çok eski"}},
});

}  // namespace

std::string_view tray_label(std::string_view language, TrayLabelKey key) {
  const auto* found = std::ranges::find(
      translations, brisal_connector_core::normalize_language(language), &Translation::language);
  return (found == translations.end() ? translations.front() : *found)
      .labels[std::to_underlying(key)];
}

}  // namespace brisal_ai_connector
