#include "shell/windows/tray_icon.hpp"

#include <shellapi.h>

#include <utility>

#include "identity.hpp"

namespace brisal_ai_connector {
namespace {

constexpr UINT icon_message = WM_APP;

}  // namespace

TrayIcon::TrayIcon(const std::vector<TrayEntry>& entries, WindowEvents& events)
    : events_(events),
      window_(to_wide(app_identifier) + L".tray", WS_POPUP,
              std::bind_front(&TrayIcon::on_message, this)) {
  for (const TrayEntry& entry : entries) {
    const UINT kind = entry.id == TrayMenuId::Separator ? MF_SEPARATOR : MF_STRING;
    AppendMenuW(menu_, kind | (entry.enabled ? MF_ENABLED : MF_GRAYED),
                std::to_underlying(entry.id), to_wide(entry.text).c_str());
  }
  notify_taskbar(NIM_ADD);
}

TrayIcon::~TrayIcon() {
  notify_taskbar(NIM_DELETE);
  DestroyMenu(menu_);
}

void TrayIcon::set_text(TrayMenuId item, const std::string& text) {
  std::wstring wide = to_wide(text);
  const MENUITEMINFOW change{
      .cbSize = sizeof(MENUITEMINFOW), .fMask = MIIM_STRING, .dwTypeData = wide.data()};
  SetMenuItemInfoW(menu_, std::to_underlying(item), FALSE, &change);
}

void TrayIcon::notify_taskbar(DWORD action) const {
  NOTIFYICONDATAW icon{
      .cbSize = sizeof(NOTIFYICONDATAW),
      .hWnd = window_.handle(),
      .uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP,
      .uCallbackMessage = icon_message,
      .hIcon = icon_,
  };
  to_wide(product_name).copy(icon.szTip, std::size(icon.szTip) - 1);
  Shell_NotifyIconW(action, &icon);
}

void TrayIcon::open_menu() const {
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground and the empty message, a click elsewhere does not close the menu.
  SetForegroundWindow(window_.handle());
  TrackPopupMenu(menu_, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, cursor.x, cursor.y, 0, window_.handle(),
                 nullptr);
  PostMessageW(window_.handle(), WM_NULL, 0, 0);
}

std::optional<LRESULT> TrayIcon::on_message(const Message& message) {
  if (message.kind == icon_message) {
    if (message.data == WM_LBUTTONUP || message.data == WM_RBUTTONUP) open_menu();
  } else if (message.kind == WM_COMMAND) {
    events_.on_tray_item(static_cast<TrayMenuId>(LOWORD(message.word)));
  } else if (message.kind == taskbar_created_) {
    // The taskbar has restarted, or at log-in has come up later than this program.
    notify_taskbar(NIM_ADD);
  } else if (message.kind != WM_CLOSE) {
    return std::nullopt;
  }
  return 0;
}

}  // namespace brisal_ai_connector
