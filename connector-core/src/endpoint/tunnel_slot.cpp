/*
 * Runs the tunnel client as a supervised child process and reports its state through one status
 * value. Starting ends the previous run, then spawns a supervisor loop that launches the client,
 * polls its readiness until it exits, and launches it again after a growing delay. Start and stop
 * share a lock, and both stop the supervisor before they touch the process, since the loop fills
 * and empties the same process slot.
 */
#include "endpoint/tunnel_slot.hpp"

#include "base/enum_names.hpp"
#include "base/log.hpp"
#include "http/server.hpp"

namespace brisal_connector_core {
namespace {

using enum TunnelState;

constexpr Duration stop_timeout = 10s;

/// A loopback port that was free a moment ago, or 0.
std::uint16_t reserve_metrics_port() {
  const auto listener = HttpServer::listen(0, {});
  return listener ? listener->port() : 0;
}

Task<> end_process(TunnelProcess& process) {
  co_await with_timeout(stop_timeout, process.kill_and_wait());
  log_info("tunnel", "tunnel stopped");
}

}  // namespace

TunnelSlot::TunnelSlot(std::optional<TunnelLauncher> launcher, TunnelTimings timings,
                       std::function<void()> on_change)
    : launcher_(std::move(launcher)), timings_(timings), on_change_(std::move(on_change)) {}

Task<> TunnelSlot::start_tunnel(SecretText token) {
  // Held until the coroutine ends, so a stop that arrives meanwhile waits for the new supervisor
  // to be spawned and then ends it.
  const auto turn = co_await turn_.lock();
  co_await end_run();
  if (!launcher_) co_return publish({Disconnected, TunnelError::TunnelBinaryMissing});
  publish({Connecting});
  // The supervisor keeps a reference to the launcher, so the launcher member must stay in place
  // while it runs.
  supervisor_.spawn("tunnel supervisor", supervise_tunnel(*launcher_, std::move(token)));
}

Task<> TunnelSlot::stop_tunnel(TunnelStatus then) {
  const auto turn = co_await turn_.lock();
  co_await end_run();
  publish(then);
}

Task<> TunnelSlot::end_run() {
  // The supervisor goes first, so that it does not take the client's end for a crash.
  co_await supervisor_.stop();
  if (process_) co_await end_process(*process_);
  process_.reset();
}

Task<> TunnelSlot::supervise_tunnel(const TunnelLauncher& launcher, SecretText token) {
  Backoff backoff(timings_.backoff_base, timings_.backoff_max);
  std::uint32_t restarts = 0;
  // The delay sits in the loop's step: the first launch is immediate, while a failed launch and an
  // exited client both wait.
  for (;; co_await sleep_for(backoff.next_delay())) {
    publish({Connecting, std::nullopt, restarts});
    auto launched = co_await launcher.launch(token, reserve_metrics_port());
    if (!launched) {
      log_warn("tunnel", "tunnel launch failed", {{"reason", enum_name(launched.error())}});
      publish({Disconnected, launched.error(), restarts});
      // Waiting does not bring a missing or altered file back.
      if (launched.error() != TunnelError::TunnelSpawnFailed) co_return;
      continue;
    }
    TunnelProcess& process = process_.emplace(std::move(*launched));
    const auto exit_code = co_await watch_process(process, backoff);
    process_.reset();
    log_warn("tunnel", "cloudflared exited",
             {{"exit_code", exit_code.value_or(-1)}, {"restarts", ++restarts}});
    publish({Disconnected, TunnelError::TunnelExited, restarts});
  }
}

Task<std::optional<int>> TunnelSlot::watch_process(TunnelProcess& process, Backoff& backoff) {
  const Instant stable_from = now() + timings_.stable_after;
  for (;;) {
    // Taken before the readiness check, so a slow check shortens the wait below instead of
    // stretching the interval.
    const Instant next_check = now() + timings_.ready_interval;
    const auto readiness = co_await process.ready_check();
    const bool ready = readiness && readiness->value_or(0) > 0;
    const auto fault = readiness ? std::nullopt : std::optional(readiness.error());
    publish({ready ? Connected : Connecting, fault, status_.restarts});
    // With the default timings, a client that is ready at a check 60 seconds or more after its
    // start sets the delay back.
    if (ready && now() >= stable_from) backoff.reset();
    // An empty outer value means that the next check is due; an exit without a code still ends the
    // watch.
    if (const auto exit = co_await with_deadline(next_check, process.wait_child_exit())) {
      co_return *exit;
    }
  }
}

void TunnelSlot::publish(TunnelStatus status) {
  // The new status is stored before the callback runs, so a callback that reads it sees the
  // change; an equal status stays silent.
  if (std::exchange(status_, status) != status) on_change_();
}

}  // namespace brisal_connector_core
