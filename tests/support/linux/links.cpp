/*
 * Creates the link or throws, so the result is never false.
 */
#include "support/links.hpp"

namespace brisal_connector_core {

bool make_link(const Path& target, const Path& link) {
  std::filesystem::create_symlink(target, link);
  return true;
}

}  // namespace brisal_connector_core
