#include "e2e/replay_cache.hpp"

#include <algorithm>

namespace brisal_connector_core {
namespace {

constexpr std::int64_t max_clock_offset_secs = 86400;
constexpr std::int64_t max_skew_secs = 300;
/// For as long as one stamp can pass as fresh, its last whole second included.
constexpr Duration retention = std::chrono::seconds(2 * max_skew_secs + 1);
constexpr std::size_t capacity = 20000;

}  // namespace

// The wall clock and the site's offset can both step back, so an expired entry is kept while its
// stamp would still pass; once it is forgotten, the floor refuses its stamp for good.
void ReplayCache::forget_expired(Instant now, std::int64_t site_now) {
  for (auto entry = by_expiry_.begin(); entry != by_expiry_.end() && entry->expiry <= now;) {
    if (entry->ts >= site_now - max_skew_secs) {
      ++entry;
      continue;
    }
    forgotten_up_to_ = std::max(forgotten_up_to_, entry->ts);
    by_rid_.erase(entry->rid);
    entry = by_expiry_.erase(entry);
  }
}

void ReplayCache::set_site_clock_offset(std::int64_t seconds) {
  clock_offset_ = std::clamp(seconds, -max_clock_offset_secs, max_clock_offset_secs);
}

bool ReplayCache::admit(std::string_view rid, std::int64_t ts) {
  const std::int64_t site_now = clock_.now_unix() + clock_offset_;
  if (ts < site_now - max_skew_secs || ts > site_now + max_skew_secs) return false;

  const Instant now = clock_.now();
  forget_expired(now, site_now);
  if (ts <= forgotten_up_to_) return false;
  // Making room by forgetting a live entry would let that request be replayed.
  if (by_expiry_.size() >= capacity) return false;

  if (const auto seen = by_rid_.find(rid); seen != by_rid_.end()) {
    seen->second->expiry = now + retention;
    seen->second->ts = std::max(seen->second->ts, ts);
    by_expiry_.splice(by_expiry_.end(), by_expiry_, seen->second);
    return false;
  }
  const auto entry = by_expiry_.insert(by_expiry_.end(), {std::string(rid), now + retention, ts});
  by_rid_.emplace(entry->rid, entry);
  return true;
}

}  // namespace brisal_connector_core
