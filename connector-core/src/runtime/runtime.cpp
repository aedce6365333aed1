#include "runtime/runtime.hpp"

#include <fmt/core.h>

#include <tuple>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "config/config_file.hpp"
#include "gateway/pipeline.hpp"
#include "platform/files.hpp"
#include "runtime/images/check.hpp"
#include "runtime/network_watcher.hpp"
#include "runtime/unsaved_pairings.hpp"

namespace brisal_connector_core {
namespace {

/// For a task whose step on a worker does not come back, such as a keyring's prompt.
constexpr Duration task_stop_limit = 5s;

/// Beside config.json; whoever holds it may write the connector's files.
constexpr std::string_view home_lock_name = ".connector-lock";

std::unexpected<StartError> start_failed(StartError error, std::string_view reason,
                                         std::error_code cause = {}) {
  log_error("runtime", "connector not started", {{"reason", reason}, {"cause", cause}});
  return fail(error);
}

Path image_folder(const ConnectorOptions& options) { return options.data_folder / "images"; }

/// A second connector on the same files would undo what this one saves, and its unpairing would
/// remove the secrets of a site that this one still lets in. The lock goes with the process,
/// however it ends.
Result<File, StartError> take_home(const ConnectorOptions& options) {
  const Path folder = options.config_path.parent_path();
  const auto made = ensure_private_dir(folder);
  auto lock =
      made ? File::open(folder / path_from_utf8(home_lock_name), File::Mode::Update) : fail(made);
  if (lock) {
    if (const auto taken = lock->try_lock(); !taken) lock = fail(taken);
  }
  if (!lock && lock.error() == IoError::Locked) {
    return start_failed(StartError::StartupAlreadyRunning, "home_in_use");
  }
  if (!lock) return start_failed(StartError::StartupConfig, "home_not_locked", lock.error());
  return std::move(*lock);
}

/// What a connector was writing when it was killed, in every folder where it replaces files. Only
/// the holder of the home may remove it; the image journal sweeps its own under its own lock.
void sweep_unfinished_writes(const ConnectorOptions& options) {
  remove_unfinished_writes(options.config_path.parent_path());
  remove_unfinished_writes(options.data_folder);
  remove_unfinished_writes(image_folder(options));
  // Whether or not the tunnel client is found this time: the folder outlives it.
  remove_unfinished_writes(tunnel_folder(options.data_folder));
}

std::vector<SecretKey> secret_entries(const Config& config) {
  std::vector entries{SecretKey::identity_ed25519(), SecretKey::identity_x25519(),
                      SecretKey::tunnel_token(), SecretKey::custom_tunnel_token()};
  for (const SiteConfig& site : config.sites) {
    std::ranges::move(SecretKey::site_entries(site.host_key), std::back_inserter(entries));
    entries.push_back(SecretKey::site_replaced_connector_token(site.host_key));
  }
  return entries;
}

void pass_settings_to_gateway(ConnectorRuntime& runtime) {
  runtime.gateway.paused = runtime.config->paused;
  runtime.gateway.model_cache.set_disabled_models(runtime.config->disabled_models);
}

Task<Result<std::unique_ptr<ConnectorRuntime>, StartError>> load_runtime(ConnectorOptions options) {
  auto home = co_await offload([&] { return take_home(options); });
  if (!home) co_return fail(home);
  co_await offload([&] { sweep_unfinished_writes(options); });

  auto config = co_await offload([&] { return load_config(options.config_path); });
  if (!config) {
    co_return start_failed(StartError::StartupConfig, config_error_reason(config.error()),
                           config.error().cause);
  }
  if (options.dev_mode != DevMode::AsConfigured) config->dev_mode = options.dev_mode == DevMode::On;

  options.on_phase(StartupPhase::Credentials);
  auto keys = co_await offload([&] {
    return load_device_keys(*options.secrets, secret_entries(*config), !config->secret_vault);
  });
  if (!keys) co_return start_failed(StartError::StartupCredentials, enum_name(keys.error()));
  // Before any peer is asked: the origin update, the clean-up and the first heartbeat each send a
  // kept secret long before anything else reads it.
  co_await offload([&] { options.secrets->hold_entries(secret_entries(*config)); });
  // Only what this home's own pairings noted: the store is the user's, and other homes, or a
  // newer file that this version reads without its sites, may hold the other sites in it.
  co_await remove_unsaved_pairings(*options.secrets, unsaved_pairings_path(options), *config);

  auto runtime = std::make_unique<ConnectorRuntime>(std::move(*home), std::move(options),
                                                    std::move(*config), std::move(*keys));
  // Saved at once: the secrets have moved, whether or not the rest of the start succeeds.
  if (runtime->options.secrets->uses_vault() && !runtime->config->secret_vault &&
      !co_await runtime->config.change([](Config& each) { each.secret_vault = true; })) {
    co_return fail(StartError::StartupConfig);
  }
  co_return runtime;
}

Task<Result<void, StartError>> open_gateway(ConnectorRuntime& runtime) {
  const std::uint16_t wanted = runtime.config->gateway_port;
  auto server = start_gateway(runtime.gateway, wanted);
  if (!server && wanted != 0) server = start_gateway(runtime.gateway, 0);
  if (!server) {
    co_return start_failed(StartError::StartupGateway, "gateway_not_bound", server.error());
  }

  runtime.server.emplace(std::move(*server));
  const std::uint16_t bound = runtime.gateway.bound_port;
  if (!co_await runtime.config.change([=](Config& config) { config.gateway_port = bound; })) {
    co_return fail(StartError::StartupConfig);
  }
  co_return {};
}

void spawn_tasks(ConnectorRuntime& runtime) {
  runtime.endpoint.resume();
  runtime.tasks.spawn("network watcher", watch_network(runtime));
  runtime.tasks.spawn("heartbeat", runtime.heartbeat.run());
  runtime.tasks.spawn("model refresh", runtime.ollama.run());
  runtime.tasks.spawn("clean-up retry", runtime.cleanup.run());
  runtime.tasks.spawn("image check", image_setup_task(runtime));
}

}  // namespace

ConnectorRuntime::ConnectorRuntime(File home, ConnectorOptions given, Config loaded,
                                   DeviceKeys device_keys)
    : home_lock(std::move(home)),
      options(std::move(given)),
      keys(std::move(device_keys)),
      config(options.config_path, std::move(loaded),
             [this] {
               pass_settings_to_gateway(*this);
               publish_status(*this);
             }),
      gateway(config->connector_id, config->limits, OllamaClient(config->ollama_url),
              *options.clock),
      credentials(config, *options.secrets, gateway, *options.clock),
      ollama(options, gateway,
             [this](bool changed) {
               publish_status(*this);
               if (changed) send_runtime_signal(*this, RuntimeSignal::SettingsChanged);
             }),
      heartbeat(*this),
      cleanup(*this),
      endpoint(*this),
      images{.dir = image_folder(options)} {
  pass_settings_to_gateway(*this);
  gateway.e2e = keys.x25519;
  gateway.set_tunnel_host(endpoint.host());
}

Task<Result<std::unique_ptr<ConnectorRuntime>, StartError>> start_connector(
    ConnectorOptions options) {
  auto loaded = co_await load_runtime(std::move(options));
  if (!loaded) co_return loaded;
  ConnectorRuntime& runtime = **loaded;

  runtime.options.on_phase(StartupPhase::Images);
  co_await prepare_image_check(runtime);

  runtime.options.on_phase(StartupPhase::Connections);
  if (const auto opened = co_await open_gateway(runtime); !opened) co_return fail(opened);
  // The window must come up even so, for the user to unpair.
  if (const auto reloaded = co_await runtime.credentials.reload_gateway_auth(); !reloaded) {
    log_warn("runtime", "site credentials unavailable", {{"reason", reloaded.error().code}});
  }

  publish_status(runtime);
  spawn_tasks(runtime);
  log_info("runtime", "connector started");
  co_return loaded;
}

Task<> stop_connector(ConnectorRuntime& runtime) {
  const RuntimeTimings& timings = runtime.options.timings;
  runtime.gateway.image_store.refuse_new_store();
  runtime.endpoint.forbid_starts();
  std::ignore = co_await with_timeout(timings.farewell, runtime.heartbeat.say_farewell());
  co_await runtime.endpoint.stop();
  std::ignore = co_await runtime.tasks.stop(now() + task_stop_limit);
  if (runtime.server) co_await runtime.server->shutdown(timings.gateway_grace);
  log_info("gateway", "gateway stopped");
  std::ignore = co_await with_timeout(task_stop_limit, runtime.gateway.image_store.close());
  runtime.images.writer_lock.reset();
  log_info("runtime", "connector stopped");
}

void send_runtime_signal(ConnectorRuntime& runtime, RuntimeSignal signal) {
  if (signal == RuntimeSignal::NetworkChanged) {
    runtime.heartbeat.schedule().forget_failures();
    runtime.cleanup.wake();
  }
  runtime.heartbeat.schedule().bring_forward();
}

std::string loopback_origin(const ConnectorRuntime& runtime) {
  return fmt::format("http://127.0.0.1:{}", runtime.gateway.bound_port);
}

PolicyContext policy_context(const ConnectorRuntime& runtime) {
  return {runtime.options.dev_service_origins, runtime.options.dev_endpoint_domains,
          runtime.config->dev_mode};
}

}  // namespace brisal_connector_core
