// What the connector tells its site about itself with every heartbeat.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.hpp"
#include "config/limits.hpp"
#include "endpoint/tunnel_slot.hpp"
#include "guard/machine_guard.hpp"
#include "ollama/model_info.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(ConnectorState, Online, Degraded, GoingOffline)
BOOST_DEFINE_ENUM_CLASS(OllamaState, Running, Stopped, NotInstalled, Incompatible)

struct OllamaStatus {
  // Stopped, not the enum's first value, so that a status nobody filled in does not claim a
  // running Ollama.
  OllamaState status = OllamaState::Stopped;
  std::string version = {};
  std::optional<std::vector<std::string>> loaded_models = {};
  // Refers to the field by its name as text, so renaming the field means changing it here too.
  static constexpr RecordRules rules{.omitted_when_empty = "loaded_models"};

  bool operator==(const OllamaStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(OllamaStatus, (), (status, version, loaded_models))

struct ReportedTunnel {
  TunnelState status = TunnelState::Disconnected;
  std::string provider = {};
};
BOOST_DESCRIBE_STRUCT(ReportedTunnel, (), (status, provider))

/// Reported while the connector takes image commands.
inline constexpr std::string_view image_jobs_capability = "image_jobs_v1";

// The body of a heartbeat, encoded as JSON by send_heartbeat. Its defaults claim little: a report
// left unfilled says degraded, with Ollama stopped and the tunnel disconnected.
struct StatusReport {
  std::vector<std::string> capabilities = {};
  std::string connector_id = {};
  std::uint32_t protocol_version = 0;
  // Online has to be set expressly.
  ConnectorState state = ConnectorState::Degraded;
  std::string connector_version = {};
  std::string os = {};
  /// Only once it is known to lead here.
  std::optional<std::string> endpoint_url = {};
  OllamaStatus ollama = {};
  ReportedTunnel tunnel = {};
  std::vector<ModelInfo> models = {};
  MachineGuardSnapshot load = {};
  Limits limits = {};
  std::string device_name = {};
  // The names are separated by spaces. Without a capability or a known endpoint, the report leaves
  // out the field altogether.
  static constexpr RecordRules rules{.omitted_when_empty = "capabilities endpoint_url"};
};
// Encoding goes by this list, so a field added to the struct must be named here as well to reach
// the site.
BOOST_DESCRIBE_STRUCT(StatusReport, (),
                      (capabilities, connector_id, protocol_version, state, connector_version, os,
                       endpoint_url, ollama, tunnel, models, load, limits, device_name))

}  // namespace brisal_connector_core
