#include "endpoint/custom_tunnel.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/encoding.hpp"
#include "base/record.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t min_top_level_bytes = 2;
constexpr std::size_t min_token_bytes = 40;
constexpr std::size_t max_token_bytes = 4096;
constexpr std::size_t min_account_bytes = 16;
constexpr std::size_t min_secret_bytes = 32;

struct ErrorText {
  std::string_view code;
  std::string_view message;
};

/// In the order of `CustomTunnelError`.
constexpr auto error_texts = std::to_array<ErrorText>({
    {"custom_hostname_invalid", "Bitte einen gültigen Hostnamen angeben, z. B. ai.example.com."},
    {"custom_hostname_reserved",
     "Dieser Hostname gehört zu BrisalConnect Cloud. Bitte eine eigene Domain verwenden oder "
     "BrisalConnect Cloud wählen."},
    {"custom_token_invalid",
     "Das Tunnel-Token ist ungültig. Bitte das Token aus dem Cloudflare-Dashboard (Tunnel › "
     "Installieren) vollständig kopieren."},
    {"already_paired",
     "Die Verbindungsart kann nur ohne bestehende Kopplung geändert werden. Bitte zuerst trennen."},
    {"secret_store", "Die Zugangsdaten konnten nicht sicher gespeichert werden."},
});

struct TokenPayload {
  std::string account;
  std::string tunnel_id;
  SecretText secret;
  static constexpr RecordRules rules{.renamed = "account=a tunnel_id=t secret=s"};
};
BOOST_DESCRIBE_STRUCT(TokenPayload, (), (account, tunnel_id, secret))

bool is_public_hostname(std::string_view name) {
  const std::string_view top_level = split(name, '.').back();
  return is_domain_name(name) && top_level.size() >= min_top_level_bytes &&
         std::ranges::all_of(top_level, is_ascii_lower);
}

std::optional<TokenPayload> read_token(std::string_view token) {
  if (token.size() < min_token_bytes || token.size() > max_token_bytes) return std::nullopt;
  using enum Base64;
  for (const Base64 form : {StandardPadded, StandardUnpadded, UrlPadded, UrlUnpadded}) {
    if (const auto json = from_base64(token, form)) return decode_json<TokenPayload>(*json);
  }
  return std::nullopt;
}

}  // namespace

std::string_view custom_tunnel_error_code(CustomTunnelError error) {
  return error_texts.at(std::to_underlying(error)).code;
}

std::string_view custom_tunnel_error_message(CustomTunnelError error) {
  return error_texts.at(std::to_underlying(error)).message;
}

std::string normalize_custom_hostname(std::string_view entered) {
  std::string_view name = trim(entered);
  if (name.starts_with("https://") || name.starts_with("http://")) {
    name.remove_prefix(name.find("//") + 2);
  }
  while (name.ends_with('/')) name.remove_suffix(1);
  while (name.ends_with('.')) name.remove_suffix(1);
  return ascii_lower(name);
}

Result<CheckedHostname, CustomTunnelError> check_custom_hostname(std::string_view normalized,
                                                                 const PolicyContext& context) {
  if (!is_public_hostname(normalized)) return fail(CustomTunnelError::InvalidHostname);
  // Well-formed labels can still be broken Punycode, which only the URL parser sees.
  auto endpoint = Url::parse("https://" + std::string(normalized));
  if (!endpoint) return fail(CustomTunnelError::InvalidHostname);
  if (is_within_domains(normalized, allowed_endpoint_domains(context))) {
    return fail(CustomTunnelError::ReservedHostname);
  }
  return CheckedHostname{std::string(normalized), std::move(*endpoint)};
}

Result<std::string, CustomTunnelError> check_custom_tunnel_token(std::string_view entered) {
  const auto payload = read_token(trim(entered));
  if (!payload) return fail(CustomTunnelError::InvalidToken);
  std::string tunnel_id = ascii_lower(payload->tunnel_id);
  if (!is_canonical_uuid(tunnel_id) || payload->account.size() < min_account_bytes ||
      payload->secret.size() < min_secret_bytes) {
    return fail(CustomTunnelError::InvalidToken);
  }
  return tunnel_id;
}

}  // namespace brisal_connector_core
