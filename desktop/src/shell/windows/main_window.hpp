// The application's one window, sharp at every display scale.
#pragma once

#include <optional>

#include "shell/windows/web_view.hpp"
#include "shell/windows/window.hpp"

namespace brisal_ai_connector {

class MainWindow {
 public:
  /// Hidden, and centred on the primary display.
  MainWindow(const Page& page, const Path& data_folder, WindowEvents& events,
             WebView::FailureHandler on_failure);

  [[nodiscard]] HWND handle() const { return window_.handle(); }
  [[nodiscard]] WebView& web_view() { return web_view_; }

  void show();

 private:
  [[nodiscard]] SIZE outer_size(WindowSize inside) const;
  void centre();
  void place(const RECT& bounds);
  void follow_system_theme();
  std::optional<LRESULT> on_message(const Message& message);

  Window window_;
  WebView web_view_;
};

}  // namespace brisal_ai_connector
