// The icon in the notification area, and its menu.
#pragma once

#include <string>
#include <vector>

#include "shell/window_system.hpp"
#include "shell/windows/window.hpp"

namespace brisal_ai_connector {

class TrayIcon {
 public:
  TrayIcon(const std::vector<TrayEntry>& entries, WindowEvents& events);
  ~TrayIcon();

  void set_text(TrayMenuId item, const std::string& text);

 private:
  void notify_taskbar(DWORD action) const;
  void open_menu() const;
  std::optional<LRESULT> on_message(const Message& message);

  WindowEvents& events_;
  HICON icon_ = load_icon(IconSize::Small);
  HMENU menu_ = CreatePopupMenu();
  UINT taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  Window window_;
};

}  // namespace brisal_ai_connector
