// When the next heartbeat is due: regularly, later after failures, and sooner after a change.
#pragma once

#include <cstdint>
#include <optional>

#include "config/site_config.hpp"
#include "endpoint/backoff.hpp"
#include "runtime/alarm.hpp"
#include "runtime/options.hpp"

namespace brisal_connector_core {

class HeartbeatSchedule {
 public:
  explicit HeartbeatSchedule(const RuntimeTimings& timings)
      : timings_(timings), backoff_(timings.heartbeat_retry_base, timings.heartbeat_retry_max) {}

  [[nodiscard]] Instant due() const { return alarm_.due(); }
  Task<> wait() { return alarm_.ring(); }
  [[nodiscard]] Duration interval_for(const SiteConfig& site) const;

  /// Makes a round due at once.
  void start();
  /// Nothing is due, and nothing can be brought forward, until the next start or round.
  void stop();

  /// Changes up to now are in the report that is going out.
  void report_taken() { alarm_.set(never); }
  void accepted(const SiteConfig& site);
  /// Gives the time until the next attempt.
  Duration failed(std::optional<std::uint64_t> retry_after_secs);

  void bring_forward();
  void forget_failures() { backoff_.reset(); }

 private:
  void no_later_than(Instant latest);

  const RuntimeTimings& timings_;
  Backoff backoff_;
  /// The site has asked not to be called before this.
  Instant not_before_;
  bool running_ = false;
  Alarm alarm_;
};

}  // namespace brisal_connector_core
