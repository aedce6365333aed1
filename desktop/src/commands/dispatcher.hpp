// Routes the page's calls to their commands.
#pragma once

#include "base/task.hpp"
#include "shell/shell.hpp"

namespace brisal_ai_connector {

class Application;

/// Runs the named command and answers exactly once, whatever goes wrong.
Task<> dispatch(Application& app, Invocation invocation);

}  // namespace brisal_ai_connector
