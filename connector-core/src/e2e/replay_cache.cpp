#include "e2e/replay_cache.hpp"

#include <algorithm>
#include <utility>

namespace brisal_connector_core {
namespace {

constexpr std::int64_t max_clock_offset_secs = 86400;
constexpr std::int64_t max_skew_secs = 300;
constexpr std::size_t capacity = 20000;

const SealingKey* find_key(std::span<const SealingKey> keys, std::string_view id) {
  const auto key = std::ranges::find(keys, id, &SealingKey::id);
  return key == keys.end() ? nullptr : &*key;
}

bool opens_at(std::span<const SealingKey> keys, std::string_view id, std::int64_t unix_second) {
  const SealingKey* key = find_key(keys, id);
  return key && key->accepted_until >= unix_second;
}

}  // namespace

// Freshness goes by the wall clock and the site's offset, and either may be set back, so any stamp
// can pass again one day. An id is therefore kept for as long as there is room, and each key
// refuses any id at or below the highest stamp forgotten of its own, which it can no longer tell
// from a replay.
//
// Room comes first from the ids of a key that opens no envelope now: after an unpairing, or once a
// rotation's grace has run out. Otherwise it comes only from the lowest stamp held, and only while
// it is behind the window, so that the key's bound stays behind the window too and keeps out none
// of the site's new requests.
bool ReplayCache::make_room(std::int64_t site_now, std::span<const SealingKey> keys) {
  const std::int64_t now = clock_.now_unix();
  // A key that no record holds can open nothing again, so its bound leaves with its last id.
  std::erase_if(by_key_, [&](const auto& group) {
    return group.second.by_stamp.empty() && !find_key(keys, group.first);
  });
  const auto opens_nothing = [&](const auto& group) {
    return !group.second.by_stamp.empty() && !opens_at(keys, group.first, now);
  };
  const auto lowest_stamp = [](const auto& group) {
    const ByStamp& stamps = group.second.by_stamp;
    return stamps.empty() ? std::numeric_limits<std::int64_t>::max() : stamps.begin()->first;
  };

  auto chosen = std::ranges::find_if(by_key_, opens_nothing);
  if (chosen == by_key_.end()) {
    chosen = std::ranges::min_element(by_key_, {}, lowest_stamp);
    if (chosen == by_key_.end() || lowest_stamp(*chosen) >= site_now - max_skew_secs) return false;
  }
  forget_lowest(chosen->second);
  return true;
}

void ReplayCache::forget_lowest(KeyIds& ids) {
  const auto lowest = ids.by_stamp.begin();
  ids.forgotten_through = std::max(ids.forgotten_through, lowest->first);
  ids.by_rid.erase(lowest->second);
  ids.by_stamp.erase(lowest);
  --held_;
}

void ReplayCache::set_site_clock_offset(std::int64_t seconds) {
  clock_offset_ = std::clamp(seconds, -max_clock_offset_secs, max_clock_offset_secs);
}

bool ReplayCache::admit(std::string_view kid, std::string_view rid, std::int64_t ts,
                        std::span<const SealingKey> keys) {
  const std::int64_t now = clock_.now_unix();
  // The envelope was opened with the keys of the moment its head came in, and its body may have
  // taken long enough for an unpairing or the end of a grace: once its key opens nothing, the ids
  // that it came with may have made room, and the request could be one of them.
  if (!opens_at(keys, kid, now)) return false;
  const std::int64_t site_now = now + clock_offset_;
  if (ts < site_now - max_skew_secs || ts > site_now + max_skew_secs) return false;

  if (const auto known = by_key_.find(kid); known != by_key_.end()) {
    KeyIds& ids = known->second;
    if (const auto seen = ids.by_rid.find(rid); seen != ids.by_rid.end()) {
      // Refiled under its new stamp, the id is forgotten only once that stamp is behind too.
      if (ts > seen->second->first) {
        auto node = ids.by_stamp.extract(seen->second);
        node.key() = ts;
        seen->second = ids.by_stamp.insert(std::move(node));
      }
      return false;
    }
    if (ts <= ids.forgotten_through) return false;
  }
  // Full of ids in the window or ahead of it, the cache refuses rather than raise a key's bound
  // into the window, where it would keep out the site's own requests.
  if (held_ >= capacity && !make_room(site_now, keys)) return false;

  auto group = by_key_.find(kid);
  if (group == by_key_.end()) group = by_key_.emplace(kid, KeyIds{}).first;
  KeyIds& ids = group->second;
  const auto entry = ids.by_stamp.emplace(ts, rid);
  ids.by_rid.emplace(entry->second, entry);
  ++held_;
  return true;
}

}  // namespace brisal_connector_core
