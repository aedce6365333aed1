// What the program around the connector hands to its start.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "base/enum_names.hpp"
#include "config/secret_store.hpp"
#include "endpoint/cloudflared.hpp"
#include "endpoint/endpoint_probe.hpp"
#include "endpoint/tunnel_slot.hpp"
#include "platform/paths.hpp"
#include "platform/system.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(StartupPhase, Credentials, Images, Connections)

/// Whether development mode is in force, whatever the configuration says.
enum class DevMode { Off, AsConfigured, On };

struct RuntimeTimings {
  Duration ollama_poll = 10s;
  Duration model_refresh = 60s;
  Duration watcher_tick = 10s;
  Duration verify_interval = 2s;
  Duration verify_window = 240s;
  /// How long changes are gathered before a heartbeat reports them.
  Duration heartbeat_gather = 2s;
  Duration heartbeat_interval_max = 900s;
  Duration heartbeat_retry_base = 5s;
  Duration heartbeat_retry_max = 180s;
  /// The longest pause that a site can ask for.
  Duration retry_after_max = 3600s;
  Duration cleanup_retry_base = 60s;
  Duration cleanup_retry_max = 3600s;
  /// For the last report to the site.
  Duration farewell = 5s;
  /// For the requests that the gateway has in hand when it stops.
  Duration gateway_grace = 5s;
  TunnelTimings tunnel;
};

/// The tunnel client's home, where the connector writes the client's configuration.
[[nodiscard]] inline Path tunnel_folder(const Path& data_folder) {
  return data_folder / "cloudflared";
}

struct ConnectorOptions {
  Path config_path;
  /// Holds the folder "images".
  Path data_folder;
  std::shared_ptr<SecretStore> secrets;
  /// Absent when the tunnel client's file failed its check.
  std::optional<TunnelLauncher> tunnel_launcher = {};
  /// Without one, the `EndpointProbe` is used.
  std::shared_ptr<EndpointVerifier> endpoint_verifier = {};
  DevMode dev_mode = DevMode::Off;
  std::vector<std::string> dev_service_origins = {};
  std::vector<std::string> dev_endpoint_domains = {};
  RuntimeTimings timings = {};
  const Clock* clock = &system_clock();
  std::function<void(StartupPhase)> on_phase = [](StartupPhase) {};
  /// May block.
  std::function<bool()> is_ollama_installed = ollama_installed;
};

}  // namespace brisal_connector_core
