// Lets each sealed request through once, and only while it is fresh.
#pragma once

#include <cstdint>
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
  };

  const Clock& clock_;
  std::int64_t clock_offset_ = 0;
  std::list<Entry> by_expiry_;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> by_rid_;
};

}  // namespace brisal_connector_core
