// The report that a user hands to support. It names no secret, no site address and no device name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "base/json.hpp"
#include "config/config.hpp"
#include "runtime/status.hpp"

namespace brisal_connector_core {

/// Copies, so that a worker can build the report while the connector goes on.
struct DiagnosticsInput {
  RuntimeStatus status;
  Config config;
  std::uint16_t gateway_port = 0;
  /// Oldest first.
  std::vector<std::string> log_lines;
  WallTime time;
};

/// Blocks while it asks for the system's version.
[[nodiscard]] Json build_diagnostics_report(const DiagnosticsInput& input);

[[nodiscard]] std::string diagnostics_file_name(WallTime time);

}  // namespace brisal_connector_core
