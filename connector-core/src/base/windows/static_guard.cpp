// The guards around the first construction of a function-local static, which the compiler calls
// when a thread reaches one that is not yet built. The standard library's guard would make a second
// thread wait through its thread library's condition variable, which can lose the wake-up
// (docs/windows.md); these wait through the system's own. All three are defined here, so that the
// library's object file that holds its guard is never linked: scripts/check-windows-programs reads
// each program's link map to hold us to that. Every program takes this file for them, and so this
// file also creates the key of thread-local storage before main begins.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace {

// One lock and one condition for every static of the program: a construction that others wait
// for is rare, and a waiter that wakes for another static only looks at its own guard again.
SRWLOCK guard_lock = SRWLOCK_INIT;
CONDITION_VARIABLE guard_settled = CONDITION_VARIABLE_INIT;

// The guard is 64 bits, laid out as the Itanium C++ ABI says. The compiler's inline check reads the
// first byte, with acquire order, and calls in only while that is zero; it is set once the static
// is built. The second byte, ours alone and touched only under the lock, says that a thread is
// building it.
std::atomic_ref<unsigned char> built(std::int64_t* guard) {
  return std::atomic_ref(*reinterpret_cast<unsigned char*>(guard));
}
unsigned char& being_built(std::int64_t* guard) {
  return reinterpret_cast<unsigned char*>(guard)[1];
}

/// Ends a construction that another thread may be waiting for, built or not.
void settle(std::int64_t* guard, bool now_built) {
  AcquireSRWLockExclusive(&guard_lock);
  being_built(guard) = 0;
  if (now_built) built(guard).store(1, std::memory_order_release);
  ReleaseSRWLockExclusive(&guard_lock);
  WakeAllConditionVariable(&guard_settled);
}

// Emulated thread-local storage creates its key on the first touch of a thread-local, under the
// thread library's lock of keys, whose writer waits on the library's condition variable while a
// thread that is ending holds that lock. Touched here, before main and before the constructors of
// other statics, the key is there before any thread of ours starts, and never created again.
thread_local unsigned char first_touch = 0;
[[gnu::constructor(101)]] void create_thread_local_key() {
  *static_cast<volatile unsigned char*>(&first_touch) = 1;
}

}  // namespace

// The names and the signatures are the ABI's, which the compiler calls without a declaration.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,misc-use-internal-linkage,readability-identifier-naming)

/// 1 when the caller is to build the static, 0 when it is built already.
extern "C" int __cxa_guard_acquire(std::int64_t* guard) {
  if (built(guard).load(std::memory_order_acquire) != 0) return 0;
  AcquireSRWLockExclusive(&guard_lock);
  // After an abort, one of the threads that waited builds the static instead.
  while (being_built(guard) != 0) {
    SleepConditionVariableSRW(&guard_settled, &guard_lock, INFINITE, 0);
  }
  const bool to_build = built(guard).load(std::memory_order_relaxed) == 0;
  if (to_build) being_built(guard) = 1;
  ReleaseSRWLockExclusive(&guard_lock);
  return to_build ? 1 : 0;
}

extern "C" void __cxa_guard_release(std::int64_t* guard) { settle(guard, true); }

/// Called when the constructor has thrown: the static stays unbuilt, for the next thread to try.
extern "C" void __cxa_guard_abort(std::int64_t* guard) { settle(guard, false); }

// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,misc-use-internal-linkage,readability-identifier-naming)
