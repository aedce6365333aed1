// The tray's menu: two lines that tell the state, and what the items below them do.
#pragma once

#include <string_view>

#include "runtime/status.hpp"
#include "shell/shell.hpp"

namespace brisal_ai_connector {

class Application;

/// The items keep this language for the whole run; only the status lines follow a change.
void build_tray(Shell& shell, std::string_view language, const RuntimeStatus& status);
void update_tray_status(Shell& shell, std::string_view language, const RuntimeStatus& status);

void handle_tray_menu_event(Application& app, TrayMenuId item);

}  // namespace brisal_ai_connector
