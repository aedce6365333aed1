/*
 * Looks for the user's folders in the environment first, then falls back to the XDG defaults below
 * the home folder, and for the home folder itself to the user database. The downloads folder is
 * read from a settings file in the configuration folder instead. What cannot be determined comes
 * back empty.
 */
#include "platform/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "base/text.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_user_dirs_bytes = 65536;

/// By the XDG rules a relative path counts as not set.
std::optional<Path> folder_from_environment(const char* variable) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program changes its environment.
  const char* value = std::getenv(variable);
  if (!value || !is_absolute_path(value)) return std::nullopt;
  return value;
}

// With the variable unset and a home of `/home/a`, `.config` gives `/home/a/.config`. A usable
// variable needs no home folder at all.
std::optional<Path> xdg_folder(const char* variable, const char* below_home) {
  if (auto folder = folder_from_environment(variable)) return folder;
  const auto home = home_folder();
  if (!home) return std::nullopt;
  return *home / below_home;
}

}  // namespace

std::optional<Path> home_folder() {
  if (auto home = folder_from_environment("HOME")) return home;
  passwd record{};
  passwd* found = nullptr;
  std::array<char, 4096> strings{};
  ::getpwuid_r(::getuid(), &record, strings.data(), strings.size(), &found);
  // `found` stays null when the user has no entry and also when the lookup fails, for instance
  // because `strings` is too small.
  if (!found || !is_absolute_path(found->pw_dir)) return std::nullopt;
  return found->pw_dir;
}

/// The desktop keeps it in a line such as `XDG_DOWNLOAD_DIR="$HOME/Downloads"`.
std::optional<Path> downloads_folder() {
  constexpr std::string_view key = "XDG_DOWNLOAD_DIR=\"";
  constexpr std::string_view home_prefix = "$HOME/";
  const auto home = home_folder();
  const auto config = user_config_folder();
  if (!home || !config) return std::nullopt;
  // `read_capped` refuses a link, so a linked settings file is resolved first.
  const auto file = canonical_path(*config / "user-dirs.dirs");
  if (!file) return std::nullopt;
  // An unreadable or oversized file counts as empty, which ends in no folder.
  const std::string settings = read_capped(*file, max_user_dirs_bytes).value_or("");

  for (const std::string_view raw_line : split(settings, '\n')) {
    const std::string_view line = trim_ascii(raw_line);
    if (!line.starts_with(key) || !line.ends_with('"')) continue;
    // For `XDG_DOWNLOAD_DIR="$HOME/Downloads"`, 34 characters long, this skips the key's 18 and
    // drops the closing quote, leaving the 15 of `$HOME/Downloads`.
    const std::string_view value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with(home_prefix)) return *home / value.substr(home_prefix.size());
    // A value in neither form is passed over, and the first usable line wins.
    if (is_absolute_path(value)) return value;
  }
  return std::nullopt;
}

std::optional<Path> user_config_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

std::optional<Path> user_data_folder() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }

std::optional<Path> user_local_data_folder() { return user_data_folder(); }

std::optional<Path> executable_path() {
  std::error_code error;
  Path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return path;
}

}  // namespace brisal_connector_core
