#include "shell/windows/window.hpp"

#include "base/log.hpp"
#include "identity.hpp"

namespace brisal_ai_connector {

Window::Window(const std::wstring& class_name, DWORD style, Handler handler)
    : handler_(std::move(handler)) {
  const WNDCLASSEXW window_class{
      .cbSize = sizeof(WNDCLASSEXW),
      .lpfnWndProc = dispatch,
      .hInstance = GetModuleHandleW(nullptr),
      .hCursor = LoadCursorW(nullptr, IDC_ARROW),
      .hbrBackground = GetSysColorBrush(COLOR_WINDOW),
      .lpszClassName = class_name.c_str(),
  };
  RegisterClassExW(&window_class);
  handle_ = CreateWindowExW(0, class_name.c_str(), to_wide(product_name).c_str(), style, 0, 0, 0, 0,
                            nullptr, nullptr, window_class.hInstance, nullptr);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Window::~Window() {
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
}

LRESULT Window::dispatch(HWND handle, UINT kind, WPARAM word, LPARAM data) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the window's data is the address set above.
  if (const auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA))) {
    if (const auto result = window->handler_({kind, word, data})) return *result;
  }
  return DefWindowProcW(handle, kind, word, data);
}

HICON load_icon(IconSize size) {
  const int pixels = GetSystemMetrics(size == IconSize::Small ? SM_CXSMICON : SM_CXICON);
  HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), IDI_APPLICATION, IMAGE_ICON, pixels, pixels,
                           LR_DEFAULTCOLOR);
  if (!icon) {
    log_warn("app", "window icon not loaded",
             {{"reason", "icon_resource_not_loaded"}, {"cause", fail_with_last_error().error()}});
  }
  return static_cast<HICON>(icon);
}

}  // namespace brisal_ai_connector
