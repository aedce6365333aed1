// What Windows sources share for calling Win32: its errors, its handles and its wide text.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/handle.hpp"
#include "platform/io_result.hpp"

namespace brisal_connector_core {

inline std::unexpected<std::error_code> fail_with_last_error() {
  return fail(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

/// The outcome of a call that answers FALSE and sets the last error.
inline IoResult<> checked(BOOL succeeded) {
  if (!succeeded) return fail_with_last_error();
  return {};
}

/// Empty for both of Win32's ways to say that there is no handle.
inline Handle own(HANDLE handle) {
  return handle ? Handle(reinterpret_cast<std::intptr_t>(handle)) : Handle();
}

inline HANDLE raw(const Handle& handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is a number that Win32 types as a pointer.
  return reinterpret_cast<HANDLE>(handle.value());
}

/// Invalid UTF-8 becomes U+FFFD.
std::wstring to_wide(std::string_view text);

/// Nothing for an unpaired surrogate.
std::optional<std::string> from_wide(std::wstring_view text);

/// An unpaired surrogate becomes U+FFFD.
std::string repair_from_wide(std::wstring_view text);

/// For calls that fill a buffer and answer 0 on failure, the length without the terminator on
/// success, and no less than the buffer's size when that is too small.
IoResult<std::wstring> read_wide_text(auto call) {
  std::wstring text(MAX_PATH, L'\0');
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0 && GetLastError() != ERROR_SUCCESS) return fail_with_last_error();
    const bool fits = length < text.size();
    text.resize(fits ? length : std::size_t{2} * length);
    if (fits) return text;
  }
}

}  // namespace brisal_connector_core
