#include "platform/windows/win32.hpp"

namespace brisal_connector_core {
namespace {

std::optional<std::string> narrow(std::wstring_view text, DWORD flags) {
  if (text.empty()) return "";
  const auto convert = [&](char* buffer, int capacity) {
    return WideCharToMultiByte(CP_UTF8, flags, text.data(), static_cast<int>(text.size()), buffer,
                               capacity, nullptr, nullptr);
  };
  const int size = convert(nullptr, 0);
  std::string result(size, '\0');
  if (size == 0 || convert(result.data(), size) == 0) return std::nullopt;
  return result;
}

}  // namespace

void Handle::close(std::intptr_t value) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is a number that Win32 types as a pointer.
  CloseHandle(reinterpret_cast<HANDLE>(value));
}

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  // No text has more UTF-16 code units than UTF-8 bytes.
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): the size goes with it.
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size));
  return wide;
}

std::optional<std::string> from_wide(std::wstring_view text) {
  return narrow(text, WC_ERR_INVALID_CHARS);
}

std::string repair_from_wide(std::wstring_view text) { return narrow(text, 0).value_or(""); }

}  // namespace brisal_connector_core
