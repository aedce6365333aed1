// Lets each sealed request through once, and only while it is fresh.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/clock.hpp"
#include "e2e/auth_record.hpp"

namespace brisal_connector_core {

class ReplayCache {
 public:
  explicit ReplayCache(const Clock& clock) : clock_(clock) {}

  /// The site's clock minus ours, in seconds. It is believed up to one day.
  void set_site_clock_offset(std::int64_t seconds);

  /// Only for a request whose envelope has been opened, so that no forger can fill the cache.
  /// `kid` names the key that opened it; `keys` are all that the sites' records hold now. A
  /// request whose key opens no envelope now is refused.
  [[nodiscard]] bool admit(std::string_view kid, std::string_view rid, std::int64_t ts,
                           std::span<const SealingKey> keys);

 private:
  using ByStamp = std::multimap<std::int64_t, std::string>;

  /// The request ids that came under one key.
  struct KeyIds {
    /// Each id under the highest stamp it came with, kept until its room is needed.
    ByStamp by_stamp;
    std::unordered_map<std::string_view, ByStamp::iterator> by_rid;
    /// The highest stamp forgotten to make room: a new id at or below it may be a replay.
    std::int64_t forgotten_through = std::numeric_limits<std::int64_t>::min();
  };

  [[nodiscard]] bool make_room(std::int64_t site_now, std::span<const SealingKey> keys);
  void forget_lowest(KeyIds& ids);

  const Clock& clock_;
  std::int64_t clock_offset_ = 0;
  std::map<std::string, KeyIds, std::less<>> by_key_;
  std::size_t held_ = 0;
};

}  // namespace brisal_connector_core
