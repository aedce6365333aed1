/*
 * Builds the state that requests share and changes the parts that vary while it runs. The
 * configured limits are clamped first, and the timings then follow from the clamped values. Later
 * changes here touch only the tunnel host and Ollama's reachability.
 */
#include "gateway/state.hpp"

#include <utility>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

Limits clamped(Limits limits) {
  clamp_limits(limits);
  return limits;
}

}  // namespace

RelayTimings RelayTimings::from_limits(const Limits& limits) {
  using std::chrono::seconds;
  // `keep_alive` and `body_read` are not named here and keep their defaults.
  return {.total = seconds(limits.total_timeout_secs),
          .idle = seconds(limits.idle_timeout_secs),
          .first_token = seconds(limits.first_token_timeout_secs),
          .queue_wait = seconds(limits.queue_wait_secs)};
}

// The timings read the member `limits`, not `configured`, so `limits` must stay declared before
// `timings`; the default initialisers of `text_admission` and `rate` need that order too.
GatewayState::GatewayState(std::string id, Limits configured, OllamaClient client,
                           const Clock& time, std::optional<RelayTimings> own_timings)
    : connector_id(std::move(id)),
      ollama(std::move(client)),
      clock(time),
      limits(clamped(configured)),
      timings(own_timings.value_or(RelayTimings::from_limits(limits))) {}

void GatewayState::set_tunnel_host(std::optional<std::string_view> host) {
  tunnel_host = host ? std::optional(ascii_lower(*host)) : std::nullopt;
}

GatewayErrorCode GatewayState::mark_ollama_down() {
  ollama_reachability = OllamaReachability::Down;
  return GatewayErrorCode::OllamaUnavailable;
}

}  // namespace brisal_connector_core
