// The connector's one tunnel: keeps its client running, restarts it, and knows its state.
#pragma once

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/clock.hpp"
#include "base/secret.hpp"
#include "base/sync.hpp"
#include "base/task_group.hpp"
#include "endpoint/backoff.hpp"
#include "endpoint/cloudflared.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(TunnelState, Connected, Connecting, Disconnected, Disabled)

struct TunnelStatus {
  TunnelState state = TunnelState::Disconnected;
  std::optional<TunnelError> last_error = {};
  /// How often the client has exited since the tunnel was started.
  std::uint32_t restarts = 0;

  bool operator==(const TunnelStatus&) const = default;
};

struct TunnelTimings {
  Duration ready_interval = 2s;
  /// A client that is ready after this long resets the back-off.
  Duration stable_after = 60s;
  Duration backoff_base = 5s;
  Duration backoff_max = 900s;
};

/// Starts and stops take turns, so two clients never overlap.
class TunnelSlot {
 public:
  /// There is no launcher when the client's file failed its check. `on_change` is called whenever
  /// `status` has changed, and never from the destructor.
  TunnelSlot(std::optional<TunnelLauncher> launcher, TunnelTimings timings,
             std::function<void()> on_change);

  [[nodiscard]] const TunnelStatus& status() const { return status_; }

  /// Replaces a running tunnel. Every outcome shows in the status.
  Task<> start_tunnel(SecretText token);
  /// Waits at most ten seconds for the client to end. `then` says why no tunnel runs.
  Task<> stop_tunnel(TunnelStatus then = {});

 private:
  Task<> supervise_tunnel(const TunnelLauncher& launcher, SecretText token);
  /// Gives the exit code, having reported the client's readiness until then.
  Task<std::optional<int>> watch_process(TunnelProcess& process, Backoff& backoff);
  Task<> end_run();
  void publish(TunnelStatus status);

  std::optional<TunnelLauncher> launcher_;
  TunnelTimings timings_;
  std::function<void()> on_change_;
  TunnelStatus status_;
  AsyncMutex turn_;
  std::optional<TunnelProcess> process_;
  TaskGroup supervisor_;
};

}  // namespace brisal_connector_core
