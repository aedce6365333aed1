#include "shell/windows/registry.hpp"

#include <cstring>

#include "base/scope_exit.hpp"

namespace brisal_ai_connector {
namespace {

std::unexpected<std::error_code> fail_with(LSTATUS status) {
  return fail(std::error_code(status, std::system_category()));
}

IoResult<std::string> read_data(const RegistryValue& value, DWORD& type) {
  HKEY key = nullptr;
  LSTATUS status =
      RegOpenKeyExW(value.hive, value.key.c_str(), 0, KEY_QUERY_VALUE | value.view, &key);
  if (status != ERROR_SUCCESS) return fail_with(status);
  const ScopeExit close([key] { RegCloseKey(key); });

  std::string data;
  DWORD size = 0;
  do {
    data.resize(size);
    status = RegQueryValueExW(key, value.name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
  } while (status == ERROR_MORE_DATA);
  if (status != ERROR_SUCCESS) return fail_with(status);
  data.resize(size);
  return data;
}

}  // namespace

IoResult<std::wstring> RegistryValue::read_text() const {
  DWORD type = REG_NONE;
  const auto data = read_data(*this, type);
  if (!data) return fail(data);
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) {
    return fail_with(ERROR_UNSUPPORTED_TYPE);
  }
  std::wstring text(data->size() / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), data->data(), text.size() * sizeof(wchar_t));
  while (text.ends_with(L'\0')) text.pop_back();
  return text;
}

IoResult<std::string> RegistryValue::read_bytes() const {
  DWORD type = REG_NONE;
  return read_data(*this, type);
}

IoResult<> RegistryValue::write_text(const std::wstring& text) const {
  const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  const LSTATUS status =
      RegSetKeyValueW(hive, key.c_str(), name.c_str(), REG_SZ, text.c_str(), size);
  if (status != ERROR_SUCCESS) return fail_with(status);
  return {};
}

IoResult<> RegistryValue::remove() const {
  const LSTATUS status = RegDeleteKeyValueW(hive, key.c_str(), name.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return fail_with(status);
  return {};
}

}  // namespace brisal_ai_connector
