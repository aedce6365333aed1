// The page in a WebKitGTK view.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "shell/window_system.hpp"

namespace brisal_ai_connector {

/// A view that has begun to load the page. The container that it is put into owns it.
[[nodiscard]] GtkWidget* create_web_view(const Page& page, const Path& data_folder,
                                         WindowEvents& events);

void send_to_web_view(GtkWidget* view, const std::string& message);

}  // namespace brisal_ai_connector
