#include "startup.hpp"

#include <exception>
#include <tuple>
#include <utility>

#include "application.hpp"
#include "autostart.hpp"
#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "deep_link.hpp"
#include "diagnostics/update.hpp"
#include "runtime/settings.hpp"
#include "tray.hpp"

namespace brisal_ai_connector {
namespace {

Task<ConnectorOptions> connector_options(Application& app) {
  ConnectorOptions options = app.options.connector;
  options.on_phase = [&app](StartupPhase phase) { app.startup.status.publish({.phase = phase}); };
  if (auto binary = co_await offload(app.options.find_tunnel_binary)) {
    options.tunnel_launcher = {std::move(*binary), tunnel_folder(options.data_folder)};
  } else {
    log_warn("app", "tunnel component unavailable", {{"reason", enum_name(binary.error())}});
  }
  co_return options;
}

/// Skips what is overtaken meanwhile, but never the latest status.
Task<> forward_status(Application& app, const DesktopState& state,
                      Watch<RuntimeStatus>::Subscription status) {
  while (co_await status.changed()) {
    update_tray_status(app.shell, state.language, status.get());
    app.shell.emit("status", to_json(status.get()));
  }
}

Task<Result<void, StartError>> run_startup(Application& app) {
  auto started = co_await start_connector(co_await connector_options(app));
  if (!started) co_return fail(started);
  app.core = std::move(*started);
  ConnectorRuntime& runtime = *app.core;

  // The user can also switch the entry in the system's own settings.
  const auto autostart = co_await review_autostart(app.shell.autostart());
  if (autostart && *autostart != runtime.config->autostart) {
    std::ignore = co_await store_autostart(runtime, *autostart);
  }

  const std::string& chosen = runtime.config->language;
  app.state.emplace(runtime,
                    chosen.empty() ? normalize_language(app.shell.preferred_language()) : chosen);

  // Subscribed before the tray is filled, so that no change falls between the two.
  const auto status = runtime.status.subscribe();
  build_tray(app.shell, app.state->language, status.get());
  app.tasks.spawn("status forwarder", forward_status(app, *app.state, status));
  app.tasks.spawn("update check", run_update_check(runtime));
  handle_deep_link(app, std::exchange(app.startup.pending_link, {}));
  co_return {};
}

}  // namespace

Task<> supervise_startup(Application& app) {
  co_await app.startup.begin.wait();
  Result<void, StartError> outcome = fail(StartError::StartupWorker);
  try {
    outcome = co_await run_startup(app);
  } catch (const std::exception& error) {
    log_error("app", "startup ended abnormally", {{"error", error.what()}});
  }

  if (outcome) co_return app.startup.status.publish({.state = StartupState::Ready});
  log_warn("app", "startup failed", {{"reason", enum_name(outcome.error())}});
  app.startup.status.publish({.state = StartupState::Failed, .code = outcome.error()});
}

}  // namespace brisal_ai_connector
