// The tray icon and its menu, as a status notifier item.
#pragma once

#include <libayatana-appindicator/app-indicator.h>

#include <map>
#include <string>
#include <vector>

#include "shell/linux/glib.hpp"
#include "shell/window_system.hpp"

namespace brisal_ai_connector {

class TrayIcon {
 public:
  /// The panel reads the icon from a file, which is put into `folder`.
  TrayIcon(const std::vector<TrayEntry>& entries, const Path& folder, WindowEvents& events);

  void set_text(TrayMenuId item, const std::string& text);

 private:
  Owned<AppIndicator> indicator_;
  std::map<TrayMenuId, GtkMenuItem*> items_;
};

}  // namespace brisal_ai_connector
