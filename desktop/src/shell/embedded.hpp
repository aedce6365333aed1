// The files that are compiled into the program. scripts/embed-files.mjs writes the definitions.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace brisal_ai_connector {

struct Asset {
  /// On the page's origin, such as "/index.html".
  std::string_view path;
  /// In the zlib format.
  std::string_view compressed;
  std::size_t size = 0;
};

struct AssetBundle {
  std::span<const Asset> assets;
  /// The content security policy's hash source of each script file, between blanks.
  std::string_view script_hashes;
};

extern const AssetBundle embedded_page;
/// The text of bridge.js.
extern const std::string_view embedded_bridge;
extern const std::string_view embedded_icon_png;

}  // namespace brisal_ai_connector
