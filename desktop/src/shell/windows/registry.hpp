// Values of the Windows registry.
#pragma once

#include <string>

#include "platform/windows/win32.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

struct RegistryValue {
  std::wstring key;
  /// Empty for the key's default value.
  std::wstring name;
  HKEY hive = HKEY_CURRENT_USER;
  /// `KEY_WOW64_32KEY` for the view that 32-bit programs have.
  REGSAM view = 0;

  /// Fails for a value that is not text. A missing key or value passes `is_not_found`.
  [[nodiscard]] IoResult<std::wstring> read_text() const;
  /// The data of a value of any type.
  [[nodiscard]] IoResult<std::string> read_bytes() const;
  /// Creates the key if need be.
  IoResult<> write_text(const std::wstring& text) const;
  /// A missing value counts as removed.
  IoResult<> remove() const;
};

}  // namespace brisal_ai_connector
