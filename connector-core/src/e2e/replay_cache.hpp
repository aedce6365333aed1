// Lets each sealed request through once, and only while it is fresh.
#pragma once

#include <cstdint>
#include <map>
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
  using ByStamp = std::multimap<std::int64_t, std::string>;

  [[nodiscard]] bool forget_lowest_stale(std::int64_t site_now);

  const Clock& clock_;
  std::int64_t clock_offset_ = 0;
  /// Each request id under the highest stamp it came with, kept until its room is needed.
  ByStamp by_stamp_;
  std::unordered_map<std::string_view, ByStamp::iterator> by_rid_;
};

}  // namespace brisal_connector_core
