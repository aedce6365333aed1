/*
 * Turns the driver's arguments and two environment variables into DriverOptions, or into a text
 * that says what was wrong. The arguments are walked once, and only afterwards is the home
 * required and the secret store's place derived from it, so the flags may come in any order. The
 * timings start from their defaults, and read_timings replaces just those that the variable names.
 * The first error ends the reading.
 */
#include "driver_options.hpp"

#include <map>

#include "base/text.hpp"
#include "platform/system.hpp"

namespace brisal_ai_connector {
namespace {

Result<RuntimeTimings, std::string> read_timings(std::string_view list) {
  RuntimeTimings timings;
  // The map holds references into timings, so an assignment through it changes the result itself.
  const std::map<std::string_view, Duration&> named{
      {"ollama_poll", timings.ollama_poll},
      {"model_refresh", timings.model_refresh},
      {"watcher_tick", timings.watcher_tick},
      {"verify_interval", timings.verify_interval},
      {"verify_window", timings.verify_window},
      {"heartbeat_gather", timings.heartbeat_gather},
      {"heartbeat_interval_max", timings.heartbeat_interval_max},
      {"heartbeat_retry_base", timings.heartbeat_retry_base},
      {"heartbeat_retry_max", timings.heartbeat_retry_max},
      {"retry_after_max", timings.retry_after_max},
      {"cleanup_retry_base", timings.cleanup_retry_base},
      {"cleanup_retry_max", timings.cleanup_retry_max},
      {"farewell", timings.farewell},
      {"gateway_grace", timings.gateway_grace},
      {"tunnel_ready_interval", timings.tunnel.ready_interval},
      {"tunnel_stable_after", timings.tunnel.stable_after},
      {"tunnel_backoff_base", timings.tunnel.backoff_base},
      {"tunnel_backoff_max", timings.tunnel.backoff_max},
  };
  for (const std::string_view entry : split(list, ',')) {
    // An unset variable arrives as an empty list and leaves all defaults as they are.
    if (entry.empty()) continue;
    // "farewell=500" sets 500 ms. An entry without "=" has the same text as first and last side,
    // so a bare name fails as a number.
    const auto sides = split(entry, '=');
    const auto timing = named.find(sides.front());
    const auto milliseconds = parse_integer<std::uint32_t>(sides.back());
    if (timing == named.end() || !milliseconds) return fail("bad timing: " + std::string(entry));
    timing->second = std::chrono::milliseconds(*milliseconds);
  }
  return timings;
}

/// Image set-ups and the tunnel client need full paths.
Path full_path(std::string_view text) {
  // A relative path counts from the directory the driver was started in: "data" in /work becomes
  // /work/data.
  const Path path = path_from_utf8(text);
  return is_absolute_path(path) ? path : std::filesystem::current_path() / path;
}

}  // namespace

Result<DriverOptions, std::string> read_driver_options(std::span<const std::string> arguments) {
  DriverOptions options;
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    const std::string& flag = *argument;
    if (flag == "--dev") {
      // The condition itself steps on to the value, so below it *argument is the value while flag
      // still refers to the option. An unknown option in last place ends here too, hence the
      // two-fold message.
      options.dev = true;
    } else if (++argument == arguments.end()) {
      return fail("unknown option, or one without its value: " + flag);
    } else if (flag == "--home") {
      options.home = full_path(*argument);
    } else if (flag == "--secrets") {
      options.secrets = full_path(*argument);
    } else if (flag == "--tunnel") {
      options.tunnel = full_path(*argument);
    } else if (flag == "--service-origin") {
      // This option and --endpoint-domain add up when repeated; for the others with a value, the
      // last one counts.
      options.service_origins.push_back(*argument);
    } else if (flag == "--endpoint-domain") {
      options.endpoint_domains.push_back(*argument);
    } else {
      return fail("unknown option: " + flag);
    }
  }
  if (options.home.empty()) return fail(std::string("--home is required"));
  if (options.secrets.empty()) options.secrets = options.home / "secrets.json";

  const auto timings = read_timings(environment_variable("BRISAL_DRIVER_TIMINGS").value_or(""));
  if (!timings) return fail(timings);
  options.timings = *timings;
  options.resolver = environment_variable("BRISAL_DRIVER_RESOLVER").value_or(options.resolver);
  return options;
}

}  // namespace brisal_ai_connector
