/*
 * Creates a link of the target's kind and reports whether it exists afterwards.
 */
#include "support/links.hpp"

#include <windows.h>

#include "platform/files.hpp"

namespace brisal_connector_core {

bool make_link(const Path& target, const Path& link) {
  const auto info = file_info(target);
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  // Windows tells folder links from file links; a missing target gets a file link.
  if (info && info->kind == FileKind::Directory) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  // Wine reports success and creates nothing.
  return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) && file_info(link);
}

}  // namespace brisal_connector_core
