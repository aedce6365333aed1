/*
 * Compares paths by whole components, not by characters: "/a/b/c" lies below "/a" as "b/c", while
 * "/ab" does not.
 */
#include "platform/paths.hpp"

namespace brisal_connector_core {

std::optional<Path> path_below(const Path& ancestor, const Path& path) {
  auto rest = path.begin();
  for (const Path& component : ancestor) {
    if (component.empty()) continue;  // A trailing separator.
    if (rest == path.end() || *rest++ != component) return std::nullopt;
  }
  Path below;
  for (; rest != path.end(); ++rest) below /= *rest;
  return below;
}

}  // namespace brisal_connector_core
