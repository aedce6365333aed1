/*
 * Serves the page from files embedded in the program. serve turns an address into an asset path,
 * read_asset finds and inflates that file, and the response gets its type by extension and, for
 * HTML, a security policy. bridge_script builds the script that hands the page its origin, key and
 * transport.
 */
#include "shell/page.hpp"

#include <fmt/core.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

namespace brisal_ai_connector {
namespace {

constexpr std::string_view html_type = "text/html; charset=utf-8";

constexpr auto content_types = std::to_array<std::pair<std::string_view, std::string_view>>({
    {".html", html_type},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
});

// The page's messages do not travel as requests, so it needs no connection at all.
constexpr std::string_view content_security_policy =
    "default-src 'self'; script-src 'self' {}; style-src 'self'; img-src 'self' data:; "
    "connect-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

std::string_view content_type_of(std::string_view path) {
  for (const auto& [extension, type] : content_types) {
    if (path.ends_with(extension)) return type;
  }
  // serve sends nosniff, under which browsers refuse a script or stylesheet of this type, so a new
  // kind of asset needs its own row in the table.
  return "application/octet-stream";
}

std::optional<std::string> read_asset(std::string_view path) {
  const auto asset = std::ranges::find(embedded_page.assets, path, &Asset::path);
  if (asset == embedded_page.assets.end()) return std::nullopt;
  std::string bytes(asset->size, '\0');
  // uncompress needs the whole room up front, and writes the real length back into this variable.
  auto size = static_cast<uLongf>(bytes.size());
  const int status = uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size,
                                reinterpret_cast<const Bytef*>(asset->compressed.data()),
                                static_cast<uLong>(asset->compressed.size()));
  if (status != Z_OK) return std::nullopt;
  return bytes;
}

}  // namespace

Page::Page(std::string_view origin, std::string key) : origin_(origin), key_(std::move(key)) {}

bool Page::owns(std::string_view url) const { return url.starts_with(origin_ + '/'); }

PageResponse Page::serve(std::string_view url) const {
  // The origin followed by /app.js?v=2#top is cut at the question mark and then loses the origin,
  // leaving /app.js. Without either mark, substr keeps the whole address.
  const std::string_view path =
      owns(url) ? url.substr(0, url.find_first_of("?#")).substr(origin_.size()) : "";
  auto body = read_asset(path);
  if (!body) return {.status = 404, .reason = "Not Found", .content_type = "text/plain"};

  PageResponse response{
      .status = 200,
      .reason = "OK",
      .content_type = content_type_of(path),
      .headers = {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}},
      .body = std::move(*body),
  };
  if (response.content_type == html_type) {
    response.headers.emplace_back(
        "Content-Security-Policy",
        fmt::format(content_security_policy, embedded_page.script_hashes));
  }
  return response;
}

// The doubled braces come out as single ones. Origin and key go between quotes unescaped, so
// neither may hold a quote or backslash; the transport is pasted as code.
std::string Page::bridge_script(std::string_view transport) const {
  return fmt::format("({})({{ origin: '{}', key: '{}' }}, {});", embedded_bridge, origin_, key_,
                     transport);
}

}  // namespace brisal_ai_connector
