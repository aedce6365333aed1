// The system's dialogs for opening a file and picking a folder.
#pragma once

#include "platform/windows/win32.hpp"
#include "shell/window_system.hpp"

namespace brisal_ai_connector {

/// Returns at once: the dialog has a thread of its own, on which `chosen` is called.
void show_path_dialog(HWND owner, std::optional<FileFilter> filter, PathChosen chosen);

}  // namespace brisal_ai_connector
