// The time at which a background loop next acts, which other tasks may move.
#pragma once

#include "base/clock.hpp"
#include "base/task.hpp"
#include "base/wait.hpp"

namespace brisal_connector_core {

class Alarm {
 public:
  [[nodiscard]] Instant due() const { return due_; }

  void set(Instant due) {
    due_ = due;
    moved_.notify_all();
  }

  /// Leaves the alarm unset.
  Task<> ring() {
    while (now() < due_) co_await moved_.wait(due_);
    due_ = never;
  }

 private:
  Instant due_ = never;
  Condition moved_;
};

}  // namespace brisal_connector_core
