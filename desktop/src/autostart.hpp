// Keeping the log-in start entry in order.
#pragma once

#include <optional>

#include "shell/shell.hpp"

namespace brisal_ai_connector {

/// Whether the program starts at log-in, or nothing when the system does not say. An entry that is
/// in force is repaired on the way.
Task<std::optional<bool>> review_autostart(Autostart& entry);

/// The state that is in force afterwards, or nothing when the entry could not be changed.
Task<std::optional<bool>> switch_autostart(Autostart& entry, bool enabled);

}  // namespace brisal_ai_connector
