// What the Linux sources share for calling the C library.
#pragma once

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

}  // namespace brisal_connector_core
