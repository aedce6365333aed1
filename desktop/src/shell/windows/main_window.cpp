/*
 * Holds the web view in a native top-level window. The constructor creates the window hidden,
 * attaches the view, sets icons and theme, and centres it; show brings it to the front. on_message
 * then reacts to Windows: closing hides the window, while changes of position, focus and theme are
 * passed on to the view or the title bar. Sizes are given for the inside at 96 dpi, and outer_size
 * converts them.
 */
#include "shell/windows/main_window.hpp"

#include <dwmapi.h>

#include <algorithm>

#include "identity.hpp"
#include "shell/windows/registry.hpp"

namespace brisal_ai_connector {
namespace {

constexpr DWORD window_style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD dark_title_bar_attribute = 20;

bool is_dark_theme() {
  const RegistryValue light{LR"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)",
                            L"AppsUseLightTheme"};
  // A DWORD is stored low byte first, so 0 begins with a zero byte and means dark, while 1 does
  // not.
  return light.read_bytes().value_or("").starts_with('\0');
}

}  // namespace

MainWindow::MainWindow(const Page& page, const Path& data_folder, WindowEvents& events,
                       WebView::FailureHandler on_failure)
    : window_(to_wide(app_identifier) + L".main", window_style,
              std::bind_front(&MainWindow::on_message, this)),
      web_view_(handle(), page, data_folder, events, std::move(on_failure)) {
  SendMessageW(handle(), WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(load_icon(IconSize::Large)));
  SendMessageW(handle(), WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(load_icon(IconSize::Small)));
  follow_system_theme();
  centre();
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes the window.
void MainWindow::show() {
  // SW_RESTORE is kept for a minimised window, as it would also shrink a maximised one.
  ShowWindow(handle(), IsIconic(handle()) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(handle());
}

SIZE MainWindow::outer_size(WindowSize inside) const {
  const UINT dpi = GetDpiForWindow(handle());
  const auto scaled = [dpi](int length) {
    return MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
  };
  // At 144 dpi, 520 by 760 becomes 780 by 1140. Adjusting moves left and top below zero to make
  // room for the frame, hence the subtractions.
  RECT frame{0, 0, scaled(inside.width), scaled(inside.height)};
  AdjustWindowRectExForDpi(&frame, window_style, FALSE, 0, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void MainWindow::centre() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // If this gives 536 by 799 in a work area of 1920 by 1040 that starts at 0, the spare 1384 and
  // 241 are halved to 692 and 120, and the window spans 692 to 1228 across and 120 to 919 down.
  const SIZE wanted = outer_size(initial_window_size);
  // At 150 % the window is taller than a common laptop's display.
  InflateRect(&area, -std::max(area.right - area.left - wanted.cx, 0L) / 2,
              -std::max(area.bottom - area.top - wanted.cy, 0L) / 2);
  place({area.left, area.top, std::min(area.right, area.left + wanted.cx),
         std::min(area.bottom, area.top + wanted.cy)});
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes the window.
void MainWindow::place(const RECT& bounds) {
  SetWindowPos(handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes the window.
void MainWindow::follow_system_theme() {
  const BOOL dark = is_dark_theme();
  DwmSetWindowAttribute(handle(), dark_title_bar_attribute, &dark, sizeof dark);
}

std::optional<LRESULT> MainWindow::on_message(const Message& message) {
  switch (message.kind) {
    // The default handling would destroy the window, so the message ends here.
    case WM_CLOSE: ShowWindow(handle(), SW_HIDE); return 0;
    case WM_DPICHANGED: place(message.record<RECT>()); return 0;
    case WM_GETMINMAXINFO: {
      // Computed on each request, since the minimum in pixels changes with the window's dpi.
      const SIZE minimum = outer_size(minimum_window_size);
      message.record<MINMAXINFO>().ptMinTrackSize = {minimum.cx, minimum.cy};
      return 0;
    }
    case WM_WINDOWPOSCHANGED: web_view_.follow_parent(); break;
    case WM_SETFOCUS: web_view_.focus(); break;
    case WM_SETTINGCHANGE: follow_system_theme(); break;
    default: break;
  }
  return std::nullopt;
}

}  // namespace brisal_ai_connector
