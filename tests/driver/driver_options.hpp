// What the driver is told on its command line and in its environment.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/options.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

// The text must follow read_driver_options by hand: a flag or variable added there does not show
// up here by itself.
inline constexpr std::string_view driver_usage =
    R"(usage: connector-driver --home DIR [--secrets FILE] [--tunnel PATH] [--dev]
                        [--service-origin URL]... [--endpoint-domain NAME]...

  --secrets FILE          the secret store, "secrets.json" in the home unless given; homes that
                          name the same file share it, as homes share the user's keyring

  BRISAL_DRIVER_TIMINGS   shorter waits in milliseconds, as in "verify_window=500,ollama_poll=50"
  BRISAL_DRIVER_RESOLVER  the address of the resolver that the endpoint probe asks
)";

// After a successful read, home and secrets are both set, as secrets falls back to a file in the
// home. tunnel stays empty unless its flag was given, and the two lists keep the order of the
// command line.
struct DriverOptions {
  Path home;
  Path secrets;
  std::optional<Path> tunnel;
  bool dev = false;
  std::vector<std::string> service_origins;
  std::vector<std::string> endpoint_domains;
  RuntimeTimings timings;
  std::string resolver{public_resolver};
};

/// The error says what was wrong.
[[nodiscard]] Result<DriverOptions, std::string> read_driver_options(
    std::span<const std::string> arguments);

}  // namespace brisal_ai_connector
