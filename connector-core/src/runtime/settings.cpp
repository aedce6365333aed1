#include "runtime/settings.hpp"

#include <algorithm>
#include <array>

#include "base/log.hpp"
#include "base/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/secrets.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view fallback_language = "en";
constexpr auto languages = std::to_array<std::string_view>(
    {"de", "en", "cs", "es", "fr", "it", "nl", "pl", "pt", "ru", "tr"});

Task<ConfigResult> change_and_tell_site(ConnectorRuntime& runtime,
                                        std::function<void(Config&)> edit) {
  const auto saved = co_await runtime.config.change(std::move(edit));
  if (saved) send_runtime_signal(runtime, RuntimeSignal::SettingsChanged);
  co_return saved;
}

Task<ModeResult> save_connection_mode(ConnectorRuntime& runtime,
                                      std::optional<CustomTunnelConfig> custom) {
  if (!co_await runtime.config.change([&](Config& config) { config.custom_tunnel = custom; })) {
    co_return fail(CustomTunnelError::SecretStoreFailed);
  }
  const auto mode = custom ? ConnectionMode::Custom : ConnectionMode::Cloud;
  log_info("tunnel", "connection mode changed", {{"mode", enum_name(mode)}});
  co_return {};
}

}  // namespace

Task<ConfigResult> set_paused(ConnectorRuntime& runtime, bool paused) {
  return change_and_tell_site(runtime, [=](Config& config) { config.paused = paused; });
}

Task<ConfigResult> set_model_enabled(ConnectorRuntime& runtime, const std::string& model,
                                     bool enabled) {
  return change_and_tell_site(
      runtime, [name = normalize_model_name(model), enabled](Config& config) {
        // An edited file may name the model without its tag.
        std::erase_if(config.disabled_models,
                      [&](const std::string& each) { return normalize_model_name(each) == name; });
        if (!enabled) config.disabled_models.insert(name);
      });
}

Task<ConfigResult> set_device_name(ConnectorRuntime& runtime, const std::string& name) {
  return change_and_tell_site(
      runtime, [name](Config& config) { config.device_name = sanitize_device_name(name); });
}

Task<ConfigResult> store_autostart(ConnectorRuntime& runtime, bool enabled) {
  return runtime.config.change([=](Config& config) { config.autostart = enabled; });
}

Task<ConfigResult> store_language(ConnectorRuntime& runtime, const std::string& language) {
  return runtime.config.change([=](Config& config) { config.language = language; });
}

std::string normalize_language(std::string_view tag) {
  tag = trim(tag);
  const std::string code = ascii_lower(tag.substr(0, tag.find_first_of("-_.")));
  return std::ranges::count(languages, code) > 0 ? code : std::string(fallback_language);
}

Task<ModeResult> use_custom_tunnel(ConnectorRuntime& runtime, std::string hostname,
                                   SecretText token) {
  const auto connection = co_await runtime.connection_lock.lock();
  if (runtime.config->paired_site()) co_return fail(CustomTunnelError::AlreadyPaired);
  const auto checked =
      check_custom_hostname(normalize_custom_hostname(hostname), policy_context(runtime));
  if (!checked) co_return fail(checked);
  const auto tunnel_id = check_custom_tunnel_token(token);
  if (!tunnel_id) co_return fail(tunnel_id);

  if (!co_await store_secrets(*runtime.options.secrets,
                              {{SecretKey::custom_tunnel_token(), trim(token)}})) {
    co_return fail(CustomTunnelError::SecretStoreFailed);
  }
  co_return co_await save_connection_mode(runtime, CustomTunnelConfig{checked->name, *tunnel_id});
}

Task<ModeResult> use_brisalconnect_cloud(ConnectorRuntime& runtime) {
  const auto connection = co_await runtime.connection_lock.lock();
  if (runtime.config->paired_site()) co_return fail(CustomTunnelError::AlreadyPaired);
  if (!co_await delete_secrets(*runtime.options.secrets, {SecretKey::custom_tunnel_token()})) {
    co_return fail(CustomTunnelError::SecretStoreFailed);
  }
  co_return co_await save_connection_mode(runtime, std::nullopt);
}

}  // namespace brisal_connector_core
