// A clock that moves only when the test moves it.
#pragma once

#include <atomic>

#include "base/clock.hpp"

namespace brisal_connector_core {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t unix_seconds = 1'800'000'000)
      : wall_start_(std::chrono::seconds(unix_seconds)) {}

  Instant now() const override { return Instant(24h) + elapsed_.load(); }
  WallTime wall() const override {
    return wall_start_ + wall_step_.load() +
           std::chrono::duration_cast<WallTime::duration>(elapsed_.load());
  }

  void advance(Duration step) { elapsed_ = elapsed_.load() + step; }
  /// Sets the wall clock forward or back, as its owner may, while monotonic time stands still.
  void step_wall(std::chrono::seconds step) { wall_step_ = wall_step_.load() + step; }

 private:
  WallTime wall_start_;
  std::atomic<std::chrono::seconds> wall_step_{std::chrono::seconds::zero()};
  std::atomic<Duration> elapsed_{Duration::zero()};
};

}  // namespace brisal_connector_core
