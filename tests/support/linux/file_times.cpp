/*
 * Sets a file's modification time through utimensat and throws with errno on failure.
 */
#include "support/file_times.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace brisal_connector_core {

void set_modified_time(const Path& path, FileTime time) {
  // UTIME_OMIT leaves the access time alone; the flag below changes a link itself, not its target.
  const timespec times[] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT},
                            {.tv_sec = time.seconds, .tv_nsec = time.nanos}};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::system_error(errno, std::system_category(), "utimensat");
  }
}

}  // namespace brisal_connector_core
