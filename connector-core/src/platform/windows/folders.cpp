/*
 * Asks Windows where the user's folders and this program are, anew at each call, and gives nothing
 * when it cannot tell.
 */
#include "platform/folders.hpp"

#include <shlobj.h>

#include "base/scope_exit.hpp"
#include "platform/windows/win32.hpp"

namespace brisal_connector_core {
namespace {

std::optional<Path> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* text = nullptr;
  // Set up before the call because the shell wants the buffer freed even after a failure; freeing
  // null does nothing.
  const ScopeExit release([&] { CoTaskMemFree(text); });
  if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &text))) return std::nullopt;
  return text;
}

}  // namespace

std::optional<Path> home_folder() { return known_folder(FOLDERID_Profile); }

std::optional<Path> downloads_folder() { return known_folder(FOLDERID_Downloads); }

std::optional<Path> user_config_folder() { return known_folder(FOLDERID_RoamingAppData); }

// The same roaming folder as for the configuration; only `user_local_data_folder` stays on this
// computer.
std::optional<Path> user_data_folder() { return known_folder(FOLDERID_RoamingAppData); }

std::optional<Path> user_local_data_folder() { return known_folder(FOLDERID_LocalAppData); }

std::optional<Path> executable_path() {
  const auto text = read_wide_text(
      [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
  if (!text) return std::nullopt;
  return *text;
}

}  // namespace brisal_connector_core
