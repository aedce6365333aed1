// Paths and their text.
//
// On Windows libstdc++ understands neither the `\\?\` form of canonical paths nor network shares.
// A `Path` may be joined, split and compared, but every other question goes to this header, and
// every operation to "platform/files.hpp", never to std::filesystem.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io_result.hpp"

namespace brisal_connector_core {

using Path = std::filesystem::path;

Path path_from_utf8(std::string_view text);

/// Nothing when the path is not valid Unicode.
std::optional<std::string> path_to_utf8(const Path& path);

/// For messages: what is not valid Unicode becomes U+FFFD.
std::string path_for_display(const Path& path);

/// On Windows that takes a drive or a share, and a root.
bool is_absolute_path(const Path& path);

/// The absolute path of an existing entry with every link resolved; on Windows in the `\\?\` form.
IoResult<Path> canonical_path(const Path& path);

/// The outermost ancestor of an absolute path: "/", or the root of its drive or share.
Path outermost_folder(const Path& path);

/// What follows `ancestor` in `path` (empty when they are equal), or nothing if it lies elsewhere.
std::optional<Path> path_below(const Path& ancestor, const Path& path);

}  // namespace brisal_connector_core
