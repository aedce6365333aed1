// Puts a file's time of change back, for tests that change a file without its metadata showing it.
#pragma once

#include "platform/files.hpp"

namespace brisal_connector_core {

/// Through the system itself: the standard library's setter loses the time on Windows.
void set_modified_time(const Path& path, FileTime time);

}  // namespace brisal_connector_core
