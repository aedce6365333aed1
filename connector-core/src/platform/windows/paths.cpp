#include "platform/paths.hpp"

#include <algorithm>

#include "platform/windows/win32.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::wstring_view separators = L"\\/";

bool is_separator_at(std::wstring_view text, std::size_t index) {
  return index < text.size() && separators.contains(text[index]);
}

/// The length of the drive or share that a path begins with, or 0 when it is not absolute: of
/// `C:`, `\\server\share`, `\\?\C:` or `\\?\UNC\server\share`.
std::size_t prefix_length(std::wstring_view text) {
  if (!is_separator_at(text, 0) || !is_separator_at(text, 1)) {
    return is_separator_at(text, 2) && text[1] == L':' && IsCharAlphaW(text[0]) ? 2 : 0;
  }
  const int names = text.starts_with(LR"(\\?\UNC\)") ? 4 : 2;
  std::size_t end = 1;
  for (int name = 0; name < names; ++name) {
    const std::size_t start = end + 1;
    end = std::min(text.find_first_of(separators, start), text.size());
    if (end <= start) return 0;
  }
  return end;
}

}  // namespace

Path path_from_utf8(std::string_view text) { return to_wide(text); }

std::optional<std::string> path_to_utf8(const Path& path) { return from_wide(path.native()); }

std::string path_for_display(const Path& path) { return repair_from_wide(path.native()); }

bool is_absolute_path(const Path& path) { return prefix_length(path.native()) > 0; }

Path outermost_folder(const Path& path) {
  return path.native().substr(0, prefix_length(path.native())) + L'\\';
}

}  // namespace brisal_connector_core
