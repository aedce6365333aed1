#include "e2e/replay_cache.hpp"

#include <algorithm>

namespace brisal_connector_core {
namespace {

constexpr std::int64_t max_clock_offset_secs = 86400;
constexpr std::int64_t max_skew_secs = 300;
constexpr std::size_t capacity = 20000;

}  // namespace

// Freshness goes by the wall clock and the site's offset, and either may be set back, so any stamp
// can pass again one day: an id is kept for as long as there is room, and leaves only to make room,
// so the cache stays full from then on. Room comes only from the lowest stamp held, and only while
// it is behind the window. Every stamp forgotten is thus at or below every stamp held: by the time
// the window comes back down to it, the lowest stamp held is no longer behind, and the full cache
// refuses.
bool ReplayCache::forget_lowest_stale(std::int64_t site_now) {
  const auto lowest = by_stamp_.begin();
  if (lowest == by_stamp_.end() || lowest->first >= site_now - max_skew_secs) return false;
  by_rid_.erase(lowest->second);
  by_stamp_.erase(lowest);
  return true;
}

void ReplayCache::set_site_clock_offset(std::int64_t seconds) {
  clock_offset_ = std::clamp(seconds, -max_clock_offset_secs, max_clock_offset_secs);
}

bool ReplayCache::admit(std::string_view rid, std::int64_t ts) {
  const std::int64_t site_now = clock_.now_unix() + clock_offset_;
  if (ts < site_now - max_skew_secs || ts > site_now + max_skew_secs) return false;

  if (const auto seen = by_rid_.find(rid); seen != by_rid_.end()) {
    // Refiled under its new stamp, the id is forgotten only once that stamp is behind too.
    if (ts > seen->second->first) {
      auto node = by_stamp_.extract(seen->second);
      node.key() = ts;
      seen->second = by_stamp_.insert(std::move(node));
    }
    return false;
  }
  // Full of stamps that could still pass, the cache refuses: forgetting one would let it through.
  if (by_stamp_.size() >= capacity && !forget_lowest_stale(site_now)) return false;

  const auto entry = by_stamp_.emplace(ts, rid);
  by_rid_.emplace(entry->second, entry);
  return true;
}

}  // namespace brisal_connector_core
