// The check that the user asks for: Ollama, its models, the site and the tunnel, all as of now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/record.hpp"
#include "base/task.hpp"
#include "site/errors.hpp"
#include "site/status_report.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// Whether the site can use the connector, or the code of why not.
using SiteCheck = Result<void, std::string>;

/// Written as `{"Ok":null}`, or as `{"Err":code}`.
template <>
struct JsonCodec<SiteCheck> {
  static void write(const SiteCheck& result, Json& json);
};

struct CheckReport {
  OllamaState ollama = OllamaState::Stopped;
  /// The enabled ones.
  std::uint64_t models = 0;
  /// Nothing without a paired site. A heartbeat that the site accepts is not enough: the site
  /// must also have been told where to reach the gateway.
  std::optional<SiteCheck> wordpress;
  TunnelState tunnel = TunnelState::Disconnected;
};
BOOST_DESCRIBE_STRUCT(CheckReport, (), (ollama, models, wordpress, tunnel))

Task<CheckReport> run_connection_check(ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
