/*
 * Builds the errors of site calls and pairings, each a code and a sentence for the user. A failure
 * from one of the two enums takes its code from enum_name and its sentence from one table, which a
 * compile-time check holds complete. What a site reports bypasses the table: its own code and
 * message are redacted and cut to length. A SiteError turns into a PairingError by handing over
 * both texts, so a pairing can show the site's own reason.
 */
#include "site/errors.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/enum_names.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_message_chars = 300;

// Views are enough, since the rows point at literals that last as long as the program.
struct ErrorText {
  std::string_view code;
  std::string_view message;
};

// Each code must match the word that enum_name gives: InvalidSiteUrl is looked up as
// "invalid_site_url". Both enums have a SecretStore, and they share its one row.
constexpr auto error_texts = std::to_array<ErrorText>({
    {"invalid_site_url", "Die WordPress-Adresse ist ungültig."},
    {"insecure_site_url", "Die WordPress-Adresse muss mit https:// beginnen."},
    {"foreign_redirect",
     "Die Website leitet auf eine andere Adresse um. Bitte die endgültige Adresse eingeben."},
    {"connector_api_missing",
     "Auf dieser Website ist Brisal AI (Morvane 1.1 oder neuer) nicht aktiv."},
    {"network", "Die Website ist nicht erreichbar. Bitte Adresse und Internetverbindung prüfen."},
    {"timeout", "Die Website antwortet nicht rechtzeitig."},
    {"invalid_response", "Die Website lieferte eine unerwartete Antwort."},
    {"local_credentials_missing", "Die lokalen Zugangsdaten fehlen. Bitte neu koppeln."},
    {"secret_store",
     "Die Zugangsdaten konnten nicht sicher gespeichert werden. Bitte den Zugriff auf den "
     "Schlüsselbund erlauben."},
    {"config_contains_secret",
     "Die Antwort der Website enthält etwas, das wie ein Geheimnis aussieht, und wird nicht "
     "gespeichert."},
    {"invalid_code",
     "Der Pairing-Code ist ungültig. Er besteht aus acht Zeichen, z. B. ABC7-K92P."},
    {"invalid_link", "Der Pairing-Link ist ungültig."},
    {"not_confirmed", "Die Kopplung wurde nicht bestätigt."},
    {"invalid_pair_response", "Die Antwort der Website war unvollständig oder unsicher."},
    {"provisioning_unavailable",
     "Die sichere Verbindung kann gerade nicht eingerichtet werden. Der Code bleibt gültig – bitte "
     "später erneut versuchen."},
    {"provisioning_not_configured",
     "Für diese Version ist der Brisal-AI-Verbindungsdienst noch nicht freigeschaltet."},
    {"dev_mode_required", "Diese Website ist für den Entwicklungsmodus eingerichtet."},
    {"provisioning_failed",
     "Die sichere Verbindung konnte nicht eingerichtet werden. Bitte einen neuen Code erzeugen."},
    {"endpoint_zone_not_allowed",
     "Die Verbindungszone dieser Website ist für diesen Connector nicht freigegeben."},
    {"custom_domain_not_allowed",
     "WordPress hat Ihre eigene Domain nicht freigegeben. Bitte dort unter Brisal AI › Lokale KI "
     "eintragen."},
    {"custom_tunnel_missing",
     "Für „Eigene Domain“ fehlt das Tunnel-Token. Bitte in den Einstellungen erneut eingeben."},
    {"e2e_required",
     "Diese Website unterstützt noch keine Ende-zu-Ende-Verschlüsselung. Bitte Brisal AI in "
     "WordPress aktualisieren."},
    {"already_paired", "Es besteht bereits eine Verbindung. Bitte zuerst trennen."},
    {"endpoint_not_confirmed", "WordPress hat die Verbindung noch nicht bestätigt."},
});

template <class Failure>
constexpr bool each_has_a_text = std::ranges::all_of(detail::enum_words<Failure>, [](auto word) {
  // A count of exactly one refuses a missing sentence as well as a second row for the same code,
  // which the lookup would never reach.
  return std::ranges::count(error_texts, word.second, &ErrorText::code) == 1;
});
// A new enumerator without its row stops the build here.
static_assert(each_has_a_text<SiteFailure> && each_has_a_text<PairingFailure>);

// Dereferences the find without testing for the end, which holds only for codes of the two enums
// checked above. A code that a site reported must not be passed in.
std::string_view message_for(std::string_view code) {
  return std::ranges::find(error_texts, code, &ErrorText::code)->message;
}

}  // namespace

// Here `message` is looked up from the member `code`, so `code` must stay declared before it in
// the struct.
SiteError::SiteError(SiteFailure failure) : code(enum_name(failure)), message(message_for(code)) {}

SiteError::SiteError(const ErrorBody& reported)
    : code(redacted_excerpt(reported.code, max_error_code_chars)),
      message(redacted_excerpt(reported.message, max_message_chars)),
      retry_after(reported.retry_after) {
  // Reached when the site sent no text or redaction left none. The code put in is the redacted
  // one: "forbidden" ends the sentence with "(forbidden).".
  if (message.empty()) message = "Die Website hat die Anfrage abgelehnt (" + code + ").";
}

PairingError::PairingError(PairingFailure failure)
    : code(enum_name(failure)), message(message_for(code)) {}

// The texts are taken over without a lookup, since the code may be a site's own. A PairingError
// has no place for `retry_after`, so that is dropped.
PairingError::PairingError(SiteError error)
    : code(std::move(error.code)), message(std::move(error.message)) {}

// Its code belongs to no enum, because the sentence has to contain the address. The hint repeats
// that address alone, so that a caller need not cut it out of the sentence.
PairingError PairingError::site_address_mismatch(const Url& home) {
  PairingError error;
  error.code = "site_address_mismatch";
  error.message = "WordPress nennt als Adresse dieser Website " + home.text() +
                  ". Bitte diese Adresse verwenden – der Code bleibt gültig.";
  error.hint = home.text();
  return error;
}

}  // namespace brisal_connector_core
