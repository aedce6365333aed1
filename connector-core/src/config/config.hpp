// The connector's persistent settings, their JSON text and their normal form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/encoding.hpp"
#include "base/record.hpp"
#include "base/result.hpp"
#include "config/limits.hpp"
#include "config/site_config.hpp"

namespace brisal_connector_core {

using ModelNames = std::set<std::string, std::less<>>;

inline constexpr std::uint32_t config_schema = 1;
inline constexpr std::size_t max_model_name_bytes = 200;
inline constexpr std::string_view default_ollama_url = "http://127.0.0.1:11434";

/// Never holds a secret: those live in the `SecretStore`.
struct Config {
  std::uint32_t schema = config_schema;
  std::string connector_id = new_uuid();
  std::string device_name;
  std::string ollama_url = std::string(default_ollama_url);
  /// 0 lets the system choose.
  std::uint16_t gateway_port = 0;
  Limits limits;
  ModelNames disabled_models;
  bool autostart = false;
  bool paused = false;
  /// Empty until the user chooses one.
  std::string language;
  bool dev_mode = false;
  std::vector<SiteConfig> sites;
  std::optional<TunnelConfig> tunnel;
  std::optional<CustomTunnelConfig> custom_tunnel;
  /// True once the secret store has reported a vault of its own.
  bool secret_vault = false;

  /// The site that is not revoked, of which there is at most one.
  [[nodiscard]] const SiteConfig* paired_site() const;
  [[nodiscard]] const SiteConfig* find_site(std::string_view host_key) const;
  [[nodiscard]] SiteConfig* find_site(std::string_view host_key);

  bool operator==(const Config&) const = default;
  static constexpr RecordRules rules{.defaulted = "*"};
};
BOOST_DESCRIBE_STRUCT(Config, (),
                      (schema, connector_id, device_name, ollama_url, gateway_port, limits,
                       disabled_models, autostart, paused, language, dev_mode, sites, tunnel,
                       custom_tunnel, secret_vault))

struct ConfigError {
  enum class Kind { NotRegularFile, TooLarge, Corrupt, ContainsSecret, OllamaNotLoopback, Io };

  Kind kind;
  /// The operating system's error behind `Io`. It is for the log, not for the user.
  std::error_code cause = {};
};

/// The German sentence for the user.
[[nodiscard]] std::string_view config_error_message(const ConfigError& error);
/// For the field `reason` of a log line, such as "config_contains_secret"; the cause goes into a
/// field of its own.
[[nodiscard]] std::string_view config_error_reason(const ConfigError& error);

/// Takes the values as they stand; only the connector's id is checked.
[[nodiscard]] std::optional<Config> decode_config(std::string_view text);
[[nodiscard]] std::string encode_config(const Config& config);

/// Clamps and cleans what it can. It refuses only an Ollama address that is not on this machine.
[[nodiscard]] Result<Config, ConfigError> normalize_config(Config config);

inline constexpr std::string_view unnamed_device = "Computer";

/// Printable, trimmed and at most 64 characters long; `unnamed_device` when nothing is left.
[[nodiscard]] std::string sanitize_device_name(std::string_view name);

}  // namespace brisal_connector_core
