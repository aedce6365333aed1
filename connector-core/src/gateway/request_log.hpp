// The log's one event for each request, without letting strangers fill the disk with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/clock.hpp"
#include "gateway/rate_limiter.hpp"

namespace brisal_connector_core {

class RequestLog {
 public:
  explicit RequestLog(const Clock& clock) : clock_(clock) {}

  /// For a request that has a place in the rate window, which bounds their number.
  static void record(std::string_view route, std::uint16_t status, Instant start);
  /// For one that was turned away before. Beyond a generous allowance these are only counted.
  void record_turned_away(std::string_view route, std::uint16_t status, Instant start);

 private:
  static constexpr std::size_t turned_away_per_hour = 1000;

  const Clock& clock_;
  RateLimiter allowance_{turned_away_per_hour, 1h};
  RateLimiter warnings_{1, 60s};
  std::uint64_t unlogged_ = 0;
};

}  // namespace brisal_connector_core
