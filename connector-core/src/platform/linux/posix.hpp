// What the Linux sources share for calling the C library.
#pragma once

#include <sys/resource.h>

#include <atomic>
#include <cerrno>

#include "base/thread_sync.hpp"
#include "platform/handle.hpp"
#include "platform/io_result.hpp"

namespace brisal_connector_core {

inline std::unexpected<std::error_code> fail_with_errno() {
  return fail(std::error_code(errno, std::generic_category()));
}

/// The outcome of a call that answers -1 and sets `errno`.
inline IoResult<> checked(int status) {
  if (status < 0) return fail_with_errno();
  return {};
}

/// Repeats a call that a signal interrupted.
auto despite_signals(auto call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

inline int descriptor(const Handle& handle) { return static_cast<int>(handle.value()); }

/// A child holds a copy of each of our descriptors from its fork until it has closed them, and with
/// it each lock taken on one: a lock that we have let go would look taken by somebody else. Every
/// child is started under a shared hold of this mutex, and every lock is asked for under a sole
/// one.
inline SharedMutex& children_starting() {
  static SharedMutex starting;
  return starting;
}

/// The soft limit of open files that this process was started with, once it has raised its own, and
/// 0 before. Children are started under it again: few programs need more, and some reserve memory
/// for each descriptor they may open.
inline std::atomic<rlim_t>& open_file_limit_at_start() {
  static std::atomic<rlim_t> limit = 0;
  return limit;
}

}  // namespace brisal_connector_core
