// The system's slim locks and condition variables, which need neither set-up nor clean-up: a
// zeroed one is ready, and threads that the C runtime starts. The standard library's would go
// through its thread library instead.
#include "base/thread_sync.hpp"

#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>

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
  // Past deadlines are compared, not subtracted: the difference would overflow for the earliest
  // instant, which stands for "at once".
  const Instant start = now();
  if (deadline <= start) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - start).count();
  return static_cast<DWORD>(std::clamp<decltype(left)>(left, 0, INFINITE - 1));
}

using Work = std::move_only_function<void()>;

/// As with a standard thread, a throw that leaves the work ends the program.
unsigned __stdcall run_work(void* work) noexcept {
  std::unique_ptr<Work>(static_cast<Work*>(work))->operator()();
  return 0;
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

void start_detached_thread(Work work) {
  // The C runtime's start, not the system's alone, so that the thread may call into the runtime.
  auto owned = std::make_unique<Work>(std::move(work));
  const std::uintptr_t thread = _beginthreadex(nullptr, 0, run_work, owned.get(), 0, nullptr);
  if (thread == 0) throw std::system_error(errno, std::generic_category(), "cannot start a thread");
  // NOLINTNEXTLINE(bugprone-unused-return-value): the thread owns the work now, and frees it.
  (void)owned.release();
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is a number that Win32 types as a pointer.
  CloseHandle(reinterpret_cast<HANDLE>(thread));
}

}  // namespace brisal_connector_core
