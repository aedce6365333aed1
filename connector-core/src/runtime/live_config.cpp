/*
 * Applies an edit to a copy of the settings and saves that first, so that a failed save leaves
 * those in memory as they were.
 */
#include "runtime/live_config.hpp"

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "config/config_file.hpp"

namespace brisal_connector_core {

Task<ConfigResult> LiveConfig::change(std::function<void(Config&)> edit) {
  const auto turn = co_await turn_.lock();
  // Copied only once the turn has come, so that the edit builds on the change before it.
  Config changed = config_;
  edit(changed);

  const auto saved = co_await offload([&] { return save_config(path_, changed); });
  if (!saved) {
    log_warn("runtime", "configuration not saved",
             {{"reason", config_error_reason(saved.error())}, {"cause", saved.error().cause}});
    co_return saved;
  }
  config_ = std::move(changed);
  on_change_();
  co_return {};
}

}  // namespace brisal_connector_core
