/*
 * Compares the default route's address and the wall clock at every tick, and on a jump in either
 * signals the change and resumes a disconnected tunnel.
 */
#include "runtime/network_watcher.hpp"

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "platform/system.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

/// A tick that is further off by the wall clock has spanned a sleep.
constexpr Duration max_tick_drift = 30s;

}  // namespace

Task<> watch_network(ConnectorRuntime& runtime) {
  const Clock& clock = *runtime.options.clock;
  const Duration tick = runtime.options.timings.watcher_tick;
  WallTime last_tick = clock.wall();
  auto last_address = co_await offload(default_route_address);
  for (;;) {
    co_await sleep_for(tick);
    const auto address = co_await offload(default_route_address);
    const WallTime this_tick = clock.wall();
    const bool moved = address != std::exchange(last_address, address);
    // With a tick of 10 seconds, a gap of 45 seconds is 35 off and counts as a wake, while one of
    // 35 is only 25 off. The absolute value also catches a clock that was set back.
    const bool woke =
        std::chrono::abs(this_tick - std::exchange(last_tick, this_tick) - tick) > max_tick_drift;

    if (moved || woke) {
      log_info("runtime", woke ? "wake detected" : "network changed");
      send_runtime_signal(runtime, RuntimeSignal::NetworkChanged);
      if (runtime.endpoint.tunnel_status().state == TunnelState::Disconnected) {
        runtime.endpoint.resume();
      }
    }
    publish_status_if_stale(runtime);
  }
}

}  // namespace brisal_connector_core
