// State that several threads touch, behind the mutex that owns it.
#pragma once

#include <utility>

#include "base/thread_sync.hpp"

namespace brisal_connector_core {

template <class T>
class Guarded {
 public:
  /// Holds the mutex while it lives; never keep one across `co_await`.
  class [[nodiscard]] Access {
   public:
    explicit Access(Guarded& owner) : lock_(owner.mutex_), value_(owner.value_) {}
    T& operator*() const { return value_; }
    T* operator->() const { return &value_; }

   private:
    Mutex::Lock lock_;
    T& value_;
  };

  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  Access lock() { return Access(*this); }

 private:
  Mutex mutex_;
  T value_{};
};

}  // namespace brisal_connector_core
