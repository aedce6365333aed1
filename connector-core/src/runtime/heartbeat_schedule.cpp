/*
 * Keeps one alarm for the next heartbeat. Starts, acceptances, failures and early calls all pass
 * through no_later_than(), which can move the alarm earlier but not before the time that the site
 * has asked for. To get a later due time, the alarm must first be cleared, as report_taken() does
 * for each report.
 */
#include "runtime/heartbeat_schedule.hpp"

#include <algorithm>

#include "site/wordpress.hpp"

namespace brisal_connector_core {
namespace {

/// Until the site has confirmed the pairing, its owner is probably watching.
constexpr std::uint64_t claimed_interval_secs = 15;

Duration seconds_up_to(std::uint64_t seconds, Duration longest) {
  // Bounding the count first keeps a huge value from overflowing the duration. With a longest of
  // 2.5 s, 10 becomes 3 s here, and the outer minimum cuts that to 2.5 s.
  const auto bound =
      static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::seconds>(longest) / 1s);
  return std::min<Duration>(std::chrono::seconds(std::min(seconds, bound)), longest);
}

}  // namespace

Duration HeartbeatSchedule::interval_for(const SiteConfig& site) const {
  // Clamped again, since the stored value may have been edited.
  const auto stored = HeartbeatTiming{.interval = site.heartbeat_interval_secs}.clamped();
  const bool claimed = site.state == SiteState::Claimed;
  return seconds_up_to(claimed ? claimed_interval_secs : stored.interval,
                       timings_.heartbeat_interval_max);
}

void HeartbeatSchedule::start() { no_later_than(now()); }

void HeartbeatSchedule::stop() {
  running_ = false;
  not_before_ = {};
  backoff_.reset();
  alarm_.set(never);
}

void HeartbeatSchedule::accepted(const SiteConfig& site) {
  not_before_ = {};
  backoff_.reset();
  no_later_than(now() + interval_for(site));
}

Duration HeartbeatSchedule::failed(std::optional<std::uint64_t> retry_after_secs) {
  const Instant start = now();
  if (retry_after_secs) {
    not_before_ = start + seconds_up_to(*retry_after_secs, timings_.retry_after_max);
  }
  no_later_than(start + backoff_.next_delay());
  // The due time may already have passed, which counts as no wait.
  return std::max(due() - start, Duration::zero());
}

void HeartbeatSchedule::bring_forward() {
  if (running_) no_later_than(now() + timings_.heartbeat_gather);
}

void HeartbeatSchedule::no_later_than(Instant latest) {
  running_ = true;
  // If the alarm is due in 40 s, the latest is 15 s and the site wants 20 s of quiet, the result
  // is 20 s.
  alarm_.set(std::max(std::min(due(), latest), not_before_));
}

}  // namespace brisal_connector_core
