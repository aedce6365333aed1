/*
 * Keeps the times of admitted events, oldest first, and drops those that have left the window
 * before it counts.
 */
#include "gateway/rate_limiter.hpp"

#include <algorithm>

namespace brisal_connector_core {

RateLimiter::RateLimiter(std::size_t limit, Duration window)
    : limit_(std::max<std::size_t>(limit, 1)), window_(window) {}

Result<void, Duration> RateLimiter::admit(Instant now) {
  while (!hits_.empty() && now - hits_.front() >= window_) hits_.pop_front();
  // With a 60 s window and the oldest hit 45 s ago, this reports 15 s. The limit is at least 1, so
  // front() exists here.
  if (hits_.size() >= limit_) return fail(hits_.front() + window_ - now);
  hits_.push_back(now);
  return {};
}

}  // namespace brisal_connector_core
