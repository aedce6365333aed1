// A child forked by code that is not ours, such as a library starting its helper: from its fork
// until it ends or becomes another program, it holds a copy of each of our descriptors, and
// through such a copy every lock that was taken on one.
#pragma once

#include <fmt/core.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/paths.hpp"

namespace brisal_connector_core {

/// The files that a process has open.
inline std::vector<Path> files_held_by(pid_t process) {
  std::vector<Path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", process))) {
    std::error_code unreadable;
    files.push_back(std::filesystem::read_symlink(entry.path(), unreadable));
  }
  return files;
}

/// Forks a child that waits, holding what it was given, until it is destroyed.
class ForkedChild {
 public:
  ForkedChild() {
    std::array<int, 2> ends{};
    if (::pipe(ends.data()) < 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ends[1]);
      char ignored = 0;
      while (::read(ends[0], &ignored, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ends[0]);
    release_ = ends[1];
  }
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  ~ForkedChild() {
    ::close(release_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }

  [[nodiscard]] pid_t pid() const { return child_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
};

}  // namespace brisal_connector_core
