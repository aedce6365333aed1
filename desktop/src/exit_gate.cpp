/*
 * Stops the connector and then leaves the shell, by exit or by restart. Both ways share
 * app.leaving, which the first request sets and nothing here clears. A quit runs as a spawned
 * task, while a restart is awaited by its caller.
 */
#include "exit_gate.hpp"

#include <exception>
#include <utility>

#include "application.hpp"
#include "base/log.hpp"

namespace brisal_ai_connector {
namespace {

Task<> leave_after_stop(Application& app, void (Shell::*leave)()) {
  try {
    // An exception from the stop is logged and goes no further, so the shell is still left.
    if (app.core) co_await stop_connector(*app.core);
  } catch (const std::exception& error) {
    log_error("app", "stop ended abnormally", {{"error", error.what()}});
  }
  (app.shell.*leave)();
}

}  // namespace

void request_quit(Application& app) {
  if (!std::exchange(app.leaving, true))
    app.tasks.spawn("quit", leave_after_stop(app, &Shell::exit));
}

Task<> restart_after_stop(Application& app) {
  if (std::exchange(app.leaving, true)) co_return;
  co_await leave_after_stop(app, &Shell::restart);
  // The page is told nothing of a restart that happens.
  co_await sleep_until(never);
}

}  // namespace brisal_ai_connector
