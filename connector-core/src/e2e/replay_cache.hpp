// Lets each sealed request through once, and only while it is fresh.
#pragma once

#include <cstdint>
#include <limits>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/clock.hpp"

namespace brisal_connector_core {

class ReplayCache {
 public:
  explicit ReplayCache(const Clock& clock) : clock_(clock) {}

  /// The site's clock minus ours, in seconds. It is believed up to one day.
  void set_site_clock_offset(std::int64_t seconds);

  /// Only for a request whose envelope has been opened, so that no forger can fill the cache.
  [[nodiscard]] bool admit(std::string_view rid, std::int64_t ts);

 private:
  struct Entry {
    std::string rid;
    Instant expiry;
    std::int64_t ts;
  };

  void forget_expired(Instant now, std::int64_t site_now);

  const Clock& clock_;
  std::int64_t clock_offset_ = 0;
  /// No stamp at or below this is let through: a request id above it may have been forgotten.
  std::int64_t forgotten_up_to_ = std::numeric_limits<std::int64_t>::min();
  std::list<Entry> by_expiry_;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> by_rid_;
};

}  // namespace brisal_connector_core
