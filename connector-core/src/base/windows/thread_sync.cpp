// The system's slim locks and condition variables, which need neither set-up nor clean-up: a
// zeroed one is ready. The standard library's would wait through its thread library instead.
#include "base/thread_sync.hpp"

#include <windows.h>

#include <algorithm>
#include <new>

namespace brisal_connector_core {
namespace {

template <class Native, std::size_t Bytes>
Native* native(detail::NativeRoom<Bytes>& room) {
  static_assert(sizeof(Native) <= Bytes && alignof(Native) <= alignof(detail::NativeRoom<Bytes>));
  return std::launder(reinterpret_cast<Native*>(room.bytes.data()));
}

/// The milliseconds that the system waits at most, short of `INFINITE`.
DWORD milliseconds_until(Instant deadline) {
  if (deadline == never) return INFINITE;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
  return static_cast<DWORD>(std::clamp<decltype(left)>(left, 0, INFINITE - 1));
}

}  // namespace

Mutex::Mutex() noexcept : native_{} {}
Mutex::~Mutex() = default;
void Mutex::acquire() { AcquireSRWLockExclusive(native<SRWLOCK>(native_)); }
void Mutex::release() { ReleaseSRWLockExclusive(native<SRWLOCK>(native_)); }

SharedMutex::SharedMutex() noexcept : native_{} {}
SharedMutex::~SharedMutex() = default;
void SharedMutex::acquire_sole() { AcquireSRWLockExclusive(native<SRWLOCK>(native_)); }
void SharedMutex::release_sole() { ReleaseSRWLockExclusive(native<SRWLOCK>(native_)); }
void SharedMutex::acquire_shared() { AcquireSRWLockShared(native<SRWLOCK>(native_)); }
void SharedMutex::release_shared() { ReleaseSRWLockShared(native<SRWLOCK>(native_)); }

ThreadCondition::ThreadCondition() noexcept : native_{} {}
ThreadCondition::~ThreadCondition() = default;
void ThreadCondition::notify_one() { WakeConditionVariable(native<CONDITION_VARIABLE>(native_)); }
void ThreadCondition::notify_all() {
  WakeAllConditionVariable(native<CONDITION_VARIABLE>(native_));
}

bool ThreadCondition::wait_once(Mutex::Lock& lock, Instant deadline) {
  if (SleepConditionVariableSRW(native<CONDITION_VARIABLE>(native_),
                                native<SRWLOCK>(lock.owner_->native_), milliseconds_until(deadline),
                                0)) {
    return true;
  }
  // Any other failure is treated as a wake-up, after which the caller looks again.
  return GetLastError() != ERROR_TIMEOUT || now() < deadline;
}

}  // namespace brisal_connector_core
