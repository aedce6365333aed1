/*
 * Reads and switches the log-in entry through `offload`, so the calling task awaits the result.
 * The work holds `entry` by reference, so the entry must outlive the returned task.
 */
#include "autostart.hpp"

#include "base/event_loop.hpp"
#include "base/log.hpp"

namespace brisal_ai_connector {
namespace {

void repair_autostart_entry(Autostart& entry) {
  // A failed repair is only logged, so it never changes the answer of either caller.
  if (const auto repaired = entry.repair(); !repaired) {
    log_warn("app", "autostart entry not quoted", {{"kind", repaired.error()}});
  }
}

}  // namespace

Task<std::optional<bool>> review_autostart(Autostart& entry) {
  return offload([&entry]() -> std::optional<bool> {
    const auto enabled = entry.is_enabled();
    if (!enabled) return std::nullopt;
    if (*enabled) repair_autostart_entry(entry);
    return *enabled;
  });
}

Task<std::optional<bool>> switch_autostart(Autostart& entry, bool enabled) {
  return offload([&entry, enabled]() -> std::optional<bool> {
    if (!entry.set_enabled(enabled)) return std::nullopt;
    if (enabled) repair_autostart_entry(entry);
    // When the state cannot be read back, the requested one counts, since the change itself
    // succeeded.
    return entry.is_enabled().value_or(enabled);
  });
}

}  // namespace brisal_ai_connector
