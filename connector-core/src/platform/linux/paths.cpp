/*
 * Converts between paths and UTF-8 text on Linux, where a path's native form is already a byte
 * string, so text is only checked or repaired.
 */
#include "platform/paths.hpp"

#include "base/text.hpp"

namespace brisal_connector_core {

Path path_from_utf8(std::string_view text) { return text; }

std::optional<std::string> path_to_utf8(const Path& path) {
  if (!is_valid_utf8(path.native())) return std::nullopt;
  return path.native();
}

std::string path_for_display(const Path& path) { return repair_utf8(path.native()); }

bool is_absolute_path(const Path& path) { return path.is_absolute(); }

Path outermost_folder(const Path& path) { return path.root_path(); }

}  // namespace brisal_connector_core
