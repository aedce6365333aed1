// The running connector: the parts that it is made of, its start and its stop.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/sync.hpp"
#include "base/task_group.hpp"
#include "e2e/device_keys.hpp"
#include "endpoint/policy.hpp"
#include "gateway/state.hpp"
#include "http/server.hpp"
#include "platform/files.hpp"
#include "runtime/heartbeat.hpp"
#include "runtime/images/state.hpp"
#include "runtime/live_config.hpp"
#include "runtime/ollama_monitor.hpp"
#include "runtime/options.hpp"
#include "runtime/public_endpoint.hpp"
#include "runtime/site_credentials.hpp"
#include "runtime/status.hpp"
#include "runtime/unpairing.hpp"

namespace brisal_connector_core {

/// Only the wiring: each part keeps its own state and rules. It belongs to the network thread.
struct ConnectorRuntime {
  /// `home` is the locked file that keeps other connectors off this one's files.
  ConnectorRuntime(File home, ConnectorOptions given, Config loaded, DeviceKeys device_keys);
  ConnectorRuntime(const ConnectorRuntime&) = delete;
  ConnectorRuntime& operator=(const ConnectorRuntime&) = delete;

  /// Released last, once nothing is left that could write.
  const File home_lock;
  const ConnectorOptions options;
  const DeviceKeys keys;
  /// A saved change reaches the gateway and the status by itself.
  LiveConfig config;
  GatewayState gateway;

  /// Held for the whole of whatever changes the pairing, the connection mode or the image approval.
  AsyncMutex connection_lock;
  /// Held by heartbeat rounds, rotation and clean-up. Wait for it only after the connection lock.
  AsyncMutex round_lock;

  Watch<RuntimeStatus> status;
  /// What the update check found.
  std::optional<UpdateInfo> update;

  SiteCredentials credentials;
  OllamaMonitor ollama;
  Heartbeat heartbeat;
  CleanupRetry cleanup;
  PublicEndpoint endpoint;
  ImageState images;

  std::optional<HttpServer> server;
  /// Cancelled by the stop.
  TaskGroup tasks;
};

/// `enum_name` gives the code that the window is told.
BOOST_DEFINE_ENUM_CLASS(StartError, StartupConfig, StartupGateway, StartupWorker,
                        StartupCredentials, StartupAlreadyRunning)

/// Ends once the gateway listens; it never waits for the network.
Task<Result<std::unique_ptr<ConnectorRuntime>, StartError>> start_connector(
    ConnectorOptions options);

/// Takes leave of the site and stops everything in order. It waits for no lock, and the runtime
/// stays valid for the commands that are still under way.
Task<> stop_connector(ConnectorRuntime& runtime);

/// Something that the site should hear about before the next regular heartbeat.
enum class RuntimeSignal { SettingsChanged, NetworkChanged, ImagesChanged };

void send_runtime_signal(ConnectorRuntime& runtime, RuntimeSignal signal);

[[nodiscard]] std::string loopback_origin(const ConnectorRuntime& runtime);
[[nodiscard]] PolicyContext policy_context(const ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
