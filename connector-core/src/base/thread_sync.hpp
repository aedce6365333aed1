// Locks, condition variables and hand-overs between threads: every wait of one thread for another
// goes through these. On Windows they are the system's slim locks and condition variables, since
// the thread library under this toolchain's standard library can lose a wake-up
// (docs/windows.md); on Linux they are the standard library's.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "base/clock.hpp"

namespace brisal_connector_core {

namespace detail {
/// Room for the system's object, which the source for each system builds in place: a pointer on
/// Windows, the C library's larger structure on Linux.
template <std::size_t Bytes>
struct alignas(8) NativeRoom {
  std::array<std::byte, Bytes> bytes;
};
}  // namespace detail

class Mutex {
 public:
  /// Holds the mutex while it lives.
  class [[nodiscard]] Lock {
   public:
    explicit Lock(Mutex& mutex) : mutex_(&mutex) { mutex.acquire(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { mutex_->release(); }

   private:
    friend class ThreadCondition;
    Mutex* mutex_;
  };

  Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  ~Mutex();

 private:
  friend class ThreadCondition;
  void acquire();
  void release();

  detail::NativeRoom<40> native_;
};

/// Held by one writer alone, or by any number of readers together.
class SharedMutex {
 public:
  class [[nodiscard]] SoleLock {
   public:
    explicit SoleLock(SharedMutex& mutex) : mutex_(&mutex) { mutex.acquire_sole(); }
    SoleLock(const SoleLock&) = delete;
    SoleLock& operator=(const SoleLock&) = delete;
    ~SoleLock() { mutex_->release_sole(); }

   private:
    SharedMutex* mutex_;
  };

  class [[nodiscard]] SharedLock {
   public:
    explicit SharedLock(SharedMutex& mutex) : mutex_(&mutex) { mutex.acquire_shared(); }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;
    ~SharedLock() { unlock(); }

    /// Lets go before the end of the scope.
    void unlock() {
      if (auto* const mutex = std::exchange(mutex_, nullptr)) mutex->release_shared();
    }

   private:
    SharedMutex* mutex_;
  };

  SharedMutex();
  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;
  ~SharedMutex();

 private:
  void acquire_sole();
  void release_sole();
  void acquire_shared();
  void release_shared();

  detail::NativeRoom<56> native_;
};

/// A condition variable for threads, to be waited on under a `Mutex::Lock`.
class ThreadCondition {
 public:
  ThreadCondition();
  ThreadCondition(const ThreadCondition&) = delete;
  ThreadCondition& operator=(const ThreadCondition&) = delete;
  ~ThreadCondition();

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

}  // namespace brisal_connector_core
