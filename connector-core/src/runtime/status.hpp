// The connector's state as the window, the site and the gateway's status route are told it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record.hpp"
#include "endpoint/tunnel_slot.hpp"
#include "guard/machine_guard.hpp"
#include "site/status_report.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

struct ModelStatus {
  std::string name;
  std::string family;
  std::string parameter_size;
  std::string quantization;
  std::uint64_t size_bytes = 0;
  std::uint64_t context_length = 0;
  std::vector<std::string> capabilities;
  bool enabled = true;
};
BOOST_DESCRIBE_STRUCT(ModelStatus, (),
                      (name, family, parameter_size, quantization, size_bytes, context_length,
                       capabilities, enabled))

BOOST_DEFINE_ENUM_CLASS(SiteLinkState, NotPaired, Pairing, Connected, Offline, Revoked)

struct SiteStatus {
  std::string site_url;
  std::string host;
  std::string name;
  SiteLinkState link = SiteLinkState::NotPaired;
  std::optional<std::int64_t> last_heartbeat_at;
  std::optional<std::string> last_error;
  std::optional<std::uint64_t> next_retry_in_secs;
  bool e2e = false;
};
BOOST_DESCRIBE_STRUCT(SiteStatus, (),
                      (site_url, host, name, link, last_heartbeat_at, last_error,
                       next_retry_in_secs, e2e))

struct EndpointStatus {
  TunnelState status = TunnelState::Disconnected;
  /// Empty without a tunnel.
  std::string provider;
  std::optional<std::string> endpoint_host;
  /// The tunnel client's error, or "endpoint_unverified".
  std::optional<std::string> last_error;
};
BOOST_DESCRIBE_STRUCT(EndpointStatus, (), (status, provider, endpoint_host, last_error))

BOOST_DEFINE_ENUM_CLASS(ConnectionMode, Cloud, Custom)

struct ConnectionStatus {
  ConnectionMode mode = ConnectionMode::Cloud;
  std::optional<std::string> hostname;
  std::optional<std::string> tunnel_id;
  /// Where a tunnel has to forward to.
  std::string origin;
};
BOOST_DESCRIBE_STRUCT(ConnectionStatus, (), (mode, hostname, tunnel_id, origin))

struct UpdateInfo {
  bool available = false;
  std::optional<std::string> latest_version;
  std::optional<std::string> notes_url;
};
BOOST_DESCRIBE_STRUCT(UpdateInfo, (), (available, latest_version, notes_url))

/// As JSON, this is what the window gets.
struct RuntimeStatus {
  std::string connector_id;
  std::string connector_version;
  std::string device_name;
  std::string os;
  std::string arch;
  bool dev_mode = false;
  bool paused = false;
  bool autostart = false;
  OllamaStatus ollama;
  std::vector<ModelStatus> models;
  std::optional<SiteStatus> site;
  EndpointStatus tunnel;
  ConnectionStatus connection;
  MachineGuardSnapshot load;
  bool cleanup_pending = false;
  std::optional<UpdateInfo> update;
};
BOOST_DESCRIBE_STRUCT(RuntimeStatus, (),
                      (connector_id, connector_version, device_name, os, arch, dev_mode, paused,
                       autostart, ollama, models, site, tunnel, connection, load, cleanup_pending,
                       update))

/// Renews `ConnectorRuntime::status` and what the gateway's status route answers.
void publish_status(ConnectorRuntime& runtime);
/// For what changes without anybody saying so: the load, and a link that has been silent too long.
void publish_status_if_stale(ConnectorRuntime& runtime);

[[nodiscard]] StatusReport build_status_report(const ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
