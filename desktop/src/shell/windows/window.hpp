// A Win32 window whose messages go to a function.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/windows/win32.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

struct Message {
  UINT kind;
  WPARAM word;
  LPARAM data;

  template <class Record>
  [[nodiscard]] Record& record() const {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): such a message's data is the record's address.
    return *reinterpret_cast<Record*>(data);
  }
};

class Window {
 public:
  /// Nothing leaves the message to the system.
  using Handler = std::function<std::optional<LRESULT>(const Message&)>;

  /// A hidden top-level window. The handler hears nothing of its creation and destruction.
  Window(const std::wstring& class_name, DWORD style, Handler handler);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  /// Null when the system refused the window.
  [[nodiscard]] HWND handle() const { return handle_; }

 private:
  static LRESULT CALLBACK dispatch(HWND handle, UINT kind, WPARAM word, LPARAM data);

  Handler handler_;
  HWND handle_ = nullptr;
};

enum class IconSize { Small, Large };

/// The program's icon, drawn for the display's scale. It lasts as long as the process.
[[nodiscard]] HICON load_icon(IconSize size);

}  // namespace brisal_ai_connector
