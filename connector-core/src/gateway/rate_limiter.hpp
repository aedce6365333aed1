// Admits at most so many events in any window of time.
#pragma once

#include <cstddef>
#include <deque>

#include "base/clock.hpp"
#include "base/result.hpp"

namespace brisal_connector_core {

class RateLimiter {
 public:
  RateLimiter(std::size_t limit, Duration window);

  /// A refusal is not counted, and says how long it takes until there is room again.
  [[nodiscard]] Result<void, Duration> admit(Instant now);

 private:
  std::size_t limit_;
  Duration window_;
  std::deque<Instant> hits_;
};

}  // namespace brisal_connector_core
