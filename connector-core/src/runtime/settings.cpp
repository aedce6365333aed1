/*
 * Changes the user's settings through `runtime.config.change`. Pausing, model choice and device
 * name also bring the next heartbeat forward, while autostart and language are only saved.
 * Switching between an own tunnel and the cloud touches two stores, the settings and the secrets,
 * which cannot be written as one. Both switches therefore hold the connection lock throughout,
 * refuse while a site is paired, and undo their first write if the second fails.
 */
#include "runtime/settings.hpp"

#include <algorithm>
#include <array>
#include <tuple>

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
  // A change that was not saved is not announced.
  if (saved) send_runtime_signal(runtime, RuntimeSignal::SettingsChanged);
  co_return saved;
}

Task<bool> save_custom_tunnel(ConnectorRuntime& runtime, std::optional<CustomTunnelConfig> custom) {
  const auto saved =
      co_await runtime.config.change([&](Config& config) { config.custom_tunnel = custom; });
  co_return saved.has_value();
}

/// Gives the own tunnel's token back the state that it had before a change.
Task<SecretResult<>> restore_custom_token(SecretStore& secrets, std::optional<SecretText> token) {
  const SecretKey key = SecretKey::custom_tunnel_token();
  // No earlier token means that the new one has to be removed again, not that there is nothing to
  // do.
  if (!token) co_return co_await delete_secrets(secrets, {key});
  co_return co_await store_secrets(secrets, {{key, std::move(*token)}});
}

void log_connection_mode(ConnectionMode mode) {
  log_info("tunnel", "connection mode changed", {{"mode", enum_name(mode)}});
}

}  // namespace

Task<ConfigResult> set_paused(ConnectorRuntime& runtime, bool paused) {
  return change_and_tell_site(runtime, [=](Config& config) { config.paused = paused; });
}

Task<ConfigResult> set_model_enabled(ConnectorRuntime& runtime, const std::string& model,
                                     bool enabled) {
  // `name` is captured by value because this function is no coroutine: it returns the task, and
  // the edit may run when `model` no longer exists.
  return change_and_tell_site(
      runtime, [name = normalize_model_name(model), enabled](Config& config) {
        // An edited file may name the model without its tag.
        std::erase_if(config.disabled_models,
                      [&](const std::string& each) { return normalize_model_name(each) == name; });
        // Every spelling of the name is gone by now, so enabling needs nothing more, and disabling
        // twice still leaves a single entry.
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
  // Keeps what stands before the first separator: "de_AT.UTF-8" becomes "de", and "zh-CN" becomes
  // "zh", which is not in the list and so gives "en". An empty tag also ends as "en".
  const std::string code = ascii_lower(tag.substr(0, tag.find_first_of("-_.")));
  return std::ranges::count(languages, code) > 0 ? code : std::string(fallback_language);
}

Task<ModeResult> use_custom_tunnel(ConnectorRuntime& runtime, std::string hostname,
                                   SecretText token) {
  // Held to the end, so that no pairing that takes this lock can begin between the check below and
  // the last write.
  const auto connection = co_await runtime.connection_lock.lock();
  if (runtime.config->paired_site()) co_return fail(CustomTunnelError::AlreadyPaired);
  const auto checked =
      check_custom_hostname(normalize_custom_hostname(hostname), policy_context(runtime));
  if (!checked) co_return fail(checked);
  // The tunnel's id comes out of the token itself. Both inputs are checked before anything is
  // written, so a refusal here leaves nothing to undo.
  const auto tunnel_id = check_custom_tunnel_token(token);
  if (!tunnel_id) co_return fail(tunnel_id);

  SecretStore& secrets = *runtime.options.secrets;
  const SecretKey key = SecretKey::custom_tunnel_token();
  auto old_token = co_await read_secret(secrets, key);
  // The earlier token is read before it is overwritten, and a failed read refuses the switch,
  // since there would be nothing to restore from. The new token goes in before the settings, so
  // that they do not name a tunnel whose token is not yet stored.
  if (!old_token || !co_await store_secrets(secrets, {{key, trim(token)}})) {
    co_return fail(CustomTunnelError::SecretStoreFailed);
  }
  if (!co_await save_custom_tunnel(runtime, CustomTunnelConfig{checked->name, *tunnel_id})) {
    // The settings still name the earlier tunnel, which the next pairing would run with this token.
    std::ignore = co_await restore_custom_token(secrets, std::move(*old_token));
    co_return fail(CustomTunnelError::SecretStoreFailed);
  }
  log_connection_mode(ConnectionMode::Custom);
  co_return {};
}

Task<ModeResult> use_brisalconnect_cloud(ConnectorRuntime& runtime) {
  const auto connection = co_await runtime.connection_lock.lock();
  if (runtime.config->paired_site()) co_return fail(CustomTunnelError::AlreadyPaired);

  // The token goes only once the settings no longer name its tunnel: a token left over in cloud
  // mode does no harm, an own tunnel without its token cannot be paired.
  const auto chosen = runtime.config->custom_tunnel;
  // Saving an empty value is what selects the cloud; `chosen` was taken beforehand because this
  // clears it.
  if (!co_await save_custom_tunnel(runtime, std::nullopt)) {
    co_return fail(CustomTunnelError::SecretStoreFailed);
  }
  if (!co_await delete_secrets(*runtime.options.secrets, {SecretKey::custom_tunnel_token()})) {
    // A refused switch leaves the own tunnel chosen, with the token that it still has.
    std::ignore = co_await save_custom_tunnel(runtime, chosen);
    co_return fail(CustomTunnelError::SecretStoreFailed);
  }
  log_connection_mode(ConnectionMode::Cloud);
  co_return {};
}

}  // namespace brisal_connector_core
