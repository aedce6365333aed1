// Locks, condition variables and hand-overs between threads: every wait of one thread for another
// goes through these, and every thread that nobody joins is started here. On Windows they are the
// system's own, since the thread library under this toolchain's standard library can lose a
// wake-up, and a thread that it starts and lets go may never run (docs/windows.md); on Linux they
// are the standard library's.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "base/clock.hpp"

namespace brisal_connector_core {

class ThreadCondition;

namespace detail {
/// Room for the system's object, which the source for each system builds in place: a pointer on
/// Windows, the C library's larger structure on Linux.
template <std::size_t Bytes>
struct alignas(8) NativeRoom {
  std::array<std::byte, Bytes> bytes;
};

/// Holds a lock from its start to its end, or until `unlock`.
template <class Owner, void (Owner::*acquire)(), void (Owner::*release)()>
class [[nodiscard]] Hold {
 public:
  explicit Hold(Owner& owner) : owner_(&owner) { (owner.*acquire)(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() { unlock(); }

  /// Lets go before the end of the scope.
  void unlock() {
    if (Owner* const owner = std::exchange(owner_, nullptr)) (owner->*release)();
  }

 private:
  friend class brisal_connector_core::ThreadCondition;
  Owner* owner_;
};
}  // namespace detail

class Mutex {
  void acquire();
  void release();

 public:
  /// What a `ThreadCondition` waits under; it must not be let go early for that.
  using Lock = detail::Hold<Mutex, &Mutex::acquire, &Mutex::release>;

  Mutex() noexcept;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  // Linux must destroy the standard type, though Windows has nothing to clean up.
  ~Mutex();  // NOLINT(performance-trivially-destructible)

 private:
  friend class ThreadCondition;
  detail::NativeRoom<40> native_;
};

/// Held by one writer alone, or by any number of readers together.
class SharedMutex {
  void acquire_sole();
  void release_sole();
  void acquire_shared();
  void release_shared();

 public:
  using SoleLock =
      detail::Hold<SharedMutex, &SharedMutex::acquire_sole, &SharedMutex::release_sole>;
  using SharedLock =
      detail::Hold<SharedMutex, &SharedMutex::acquire_shared, &SharedMutex::release_shared>;

  SharedMutex() noexcept;
  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;
  // Linux must destroy the standard type, though Windows has nothing to clean up.
  ~SharedMutex();  // NOLINT(performance-trivially-destructible)

 private:
  detail::NativeRoom<56> native_;
};

/// A condition variable for threads, to be waited on under a `Mutex::Lock`.
class ThreadCondition {
 public:
  ThreadCondition() noexcept;
  ThreadCondition(const ThreadCondition&) = delete;
  ThreadCondition& operator=(const ThreadCondition&) = delete;
  // Linux must destroy the standard type, though Windows has nothing to clean up.
  ~ThreadCondition();  // NOLINT(performance-trivially-destructible)

  void wait(Mutex::Lock& lock, auto ready) {
    while (!ready()) wait_once(lock, never);
  }
  /// False when the deadline passed before `ready` held.
  bool wait_until(Mutex::Lock& lock, Instant deadline, auto ready) {
    while (!ready()) {
      if (!wait_once(lock, deadline)) return ready();
    }
    return true;
  }
  void notify_one();
  void notify_all();

 private:
  /// False once the deadline has passed; true on a wake-up, which may be spurious.
  bool wait_once(Mutex::Lock& lock, Instant deadline);

  detail::NativeRoom<48> native_;
};

/// A value that one thread hands to another, once. Share it between them (`std::shared_ptr`) when
/// the giver may still run after the taker has gone.
template <class T>
class Handover {
 public:
  void give(T value) {
    const Mutex::Lock lock(mutex_);
    value_.emplace(std::move(value));
    given_.notify_all();
  }

  /// Waits for the value.
  T take() {
    Mutex::Lock lock(mutex_);
    given_.wait(lock, [this] { return value_.has_value(); });
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the wait ends only once there is one.
    return *std::exchange(value_, std::nullopt);
  }

  /// Nothing when the deadline passed first.
  std::optional<T> take_by(Instant deadline) {
    Mutex::Lock lock(mutex_);
    if (!given_.wait_until(lock, deadline, [this] { return value_.has_value(); })) return {};
    return std::exchange(value_, std::nullopt);
  }

 private:
  Mutex mutex_;
  ThreadCondition given_;
  std::optional<T> value_;
};

/// Runs `work` on a thread of its own, which nobody joins: it ends when `work` returns. Throws
/// `std::system_error` when the system starts no thread.
void start_detached_thread(std::move_only_function<void()> work);

}  // namespace brisal_connector_core
