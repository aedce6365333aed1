// The check that the user asks for: Ollama, its models, the site and the tunnel, all as of now.
#pragma once

#include <cstdint>
#include <optional>

#include "base/record.hpp"
#include "base/task.hpp"
#include "site/errors.hpp"
#include "site/status_report.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// Written as `{"Ok":null}`, or as `{"Err":code}`.
template <>
struct JsonCodec<SiteResult<>> {
  static void write(const SiteResult<>& result, Json& json);
};

struct CheckReport {
  OllamaState ollama = OllamaState::Stopped;
  /// The enabled ones.
  std::uint64_t models = 0;
  /// Nothing without a paired site.
  std::optional<SiteResult<>> wordpress;
  TunnelState tunnel = TunnelState::Disconnected;
};
BOOST_DESCRIBE_STRUCT(CheckReport, (), (ollama, models, wordpress, tunnel))

Task<CheckReport> run_connection_check(ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
