/*
 * Checks, repairs and looks up the connector's settings, and words the errors about them.
 * `decode_config` turns stored text into a `Config` and `encode_config` does the reverse.
 * `normalize_config` brings the values into their permitted form, and neither of the other two
 * calls it.
 */
#include "config/config.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "base/text.hpp"
#include "base/url.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::uint16_t default_ollama_port = 11434;
constexpr std::size_t max_device_name_chars = 64;

std::optional<std::string> canonical_ollama_url(std::string_view text) {
  const auto url = Url::parse(trim(text));
  if (!url || url->scheme() != "http" || !url->is_loopback()) return std::nullopt;
  // The result has no room for these parts, so an address that carries one is refused rather than
  // silently shortened. The parser writes an empty http path as "/".
  if (url->has_credentials() || url->query() || url->fragment() || url->path() != "/") {
    return std::nullopt;
  }
  // The only domain that passes the loopback check is "localhost"; writing it as a number spares a
  // name lookup. "[::1]" keeps its brackets, which the port after it needs.
  const std::string host = url->host_kind() == HostKind::Domain ? "127.0.0.1" : url->host();
  return fmt::format("http://{}:{}", host, url->port().value_or(default_ollama_port));
}

}  // namespace

const SiteConfig* Config::paired_site() const {
  // The first site that is not revoked wins, whatever other state it is in. The pointer leads into
  // `sites`, so it must not outlive a change to that list.
  const auto site = std::ranges::find_if(
      sites, [](const SiteConfig& each) { return each.state != SiteState::Revoked; });
  return site == sites.end() ? nullptr : &*site;
}

const SiteConfig* Config::find_site(std::string_view host_key) const {
  const auto site = std::ranges::find(sites, host_key, &SiteConfig::host_key);
  return site == sites.end() ? nullptr : &*site;
}

SiteConfig* Config::find_site(std::string_view host_key) {
  // Casting const away is sound here because this overload is called on a `Config` that is not
  // const.
  return const_cast<SiteConfig*>(std::as_const(*this).find_site(host_key));
}

std::string_view config_error_message(const ConfigError& error) {
  using enum ConfigError::Kind;
  // Each case returns and there is no default, so a new kind needs a case both here and in
  // `config_error_reason`; falling out of the switch is undefined behaviour.
  switch (error.kind) {
    case NotRegularFile:
      return "Die Konfigurationsdatei ist ein symbolischer Link oder keine reguläre Datei.";
    case TooLarge: return "Die Konfigurationsdatei ist zu groß.";
    case Corrupt: return "Die Konfigurationsdatei ist beschädigt.";
    case ContainsSecret:
      return "Die Konfiguration enthält etwas, das wie ein Geheimnis aussieht, und wird nicht "
             "gespeichert.";
    case OllamaNotLoopback:
      return "Die Ollama-Adresse muss eine Loopback-Adresse sein (127.0.0.1, ::1 oder localhost).";
    case Io: return "Dateisystemfehler beim Zugriff auf die Konfiguration.";
  }
  std::unreachable();
}

std::string_view config_error_reason(const ConfigError& error) {
  using enum ConfigError::Kind;
  switch (error.kind) {
    case NotRegularFile: return "config_not_regular_file";
    case TooLarge: return "config_too_large";
    case Corrupt: return "config_corrupt";
    case ContainsSecret: return "config_contains_secret";
    case OllamaNotLoopback: return "config_ollama_not_loopback";
    case Io: return "config_io";
  }
  std::unreachable();
}

std::optional<Config> decode_config(std::string_view text) {
  auto config = decode_json<Config>(text);
  // Well-formed JSON is not enough: a connector id in any other form makes the whole configuration
  // unreadable.
  if (config && !is_canonical_uuid_v4(config->connector_id)) return std::nullopt;
  return config;
}

std::string encode_config(const Config& config) { return encode_json(config, JsonStyle::Pretty); }

Result<Config, ConfigError> normalize_config(Config config) {
  auto ollama_url = canonical_ollama_url(config.ollama_url);
  // The address is the one value that can fail the call; the others below are overwritten, clamped
  // or dropped instead.
  if (!ollama_url) return fail(ConfigError{ConfigError::Kind::OllamaNotLoopback});

  config.schema = config_schema;
  clamp_limits(config.limits);
  config.ollama_url = std::move(*ollama_url);
  config.device_name = sanitize_device_name(config.device_name);
  std::erase_if(config.disabled_models, [](const std::string& name) {
    return name.empty() || name.size() > max_model_name_bytes;
  });
  return config;
}

std::string sanitize_device_name(std::string_view name) {
  const std::string printable = strip_control_chars(name, max_device_name_chars);
  // Trimming follows the stripping, so spaces that stood behind a removed control character go
  // too. `trimmed` is a view into `printable`, which must therefore stay a named local until the
  // copy is made.
  const std::string_view trimmed = trim(printable);
  return std::string(trimmed.empty() ? unnamed_device : trimmed);
}

}  // namespace brisal_connector_core
