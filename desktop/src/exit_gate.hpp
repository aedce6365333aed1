// The one way out of the program, on which the connector is stopped first.
#pragma once

#include "base/task.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

class Application;

// Only the first quit or restart counts; later ones do nothing.

void request_quit(Application& app);
Task<> restart_after_stop(Application& app);

}  // namespace brisal_ai_connector
