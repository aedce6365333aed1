// Notices that the computer has woken up or moved to another network.
#pragma once

#include "base/task.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// Ends the waits that the old network caused, and keeps the published status fresh. Never ends.
Task<> watch_network(ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
