// Locks and signals between the tasks of the event loop. None of them is for other threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "base/task.hpp"
#include "base/wait.hpp"

namespace brisal_connector_core {

/// Hands out its permits in the order in which they were asked for. It must outlive them.
class Semaphore {
  struct Release {
    void operator()(Semaphore* owner) const { owner->release(); }
  };

 public:
  /// Goes back when it is destroyed or reset; an empty one is false.
  using Permit = std::unique_ptr<Semaphore, Release>;

  explicit Semaphore(std::size_t permits) : free_(permits) {}

  Task<Permit> acquire();
  [[nodiscard]] Permit try_acquire();

 private:
  void release();

  std::size_t free_;
  Condition handed_over_;
};

/// A lock that may be held across `co_await`.
class AsyncMutex {
 public:
  using Lock = Semaphore::Permit;

  Task<Lock> lock() { return permit_.acquire(); }
  [[nodiscard]] Lock try_lock() { return permit_.try_acquire(); }

 private:
  Semaphore permit_{1};
};

/// A flag that tasks can wait for. It stays set until it is reset.
class Event {
 public:
  void set();
  void reset() { set_ = false; }
  [[nodiscard]] bool is_set() const { return set_; }
  /// False when the deadline passed first.
  Task<bool> wait(Instant deadline = never);

 private:
  bool set_ = false;
  Condition changed_;
};

/// The latest value of something, for readers that want to hear when there is a newer one.
template <class T>
class Watch {
 public:
  class Subscription {
   public:
    explicit Subscription(Watch& watch) : watch_(&watch), seen_(watch.version_) {}

    /// Waits for a value published since the last call, or since subscribing. False when the
    /// deadline passed first.
    Task<bool> changed(Instant deadline = never) {
      if (seen_ == watch_->version_ && !co_await watch_->published_.wait(deadline)) co_return false;
      seen_ = watch_->version_;
      co_return true;
    }
    [[nodiscard]] const T& get() const { return watch_->value_; }

   private:
    Watch* watch_;
    std::uint64_t seen_;
  };

  Watch() = default;
  explicit Watch(T value) : value_(std::move(value)) {}

  [[nodiscard]] const T& get() const { return value_; }
  [[nodiscard]] Subscription subscribe() { return Subscription(*this); }

  void publish(T value) {
    value_ = std::move(value);
    ++version_;
    published_.notify_all();
  }

 private:
  T value_{};
  std::uint64_t version_ = 0;
  Condition published_;
};

}  // namespace brisal_connector_core
