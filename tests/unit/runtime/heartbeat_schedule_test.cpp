/*
 * Drives a heartbeat schedule through rounds, opened by report_taken and closed by accepted or
 * failed, and checks when the next one falls due.
 */
#include "runtime/heartbeat_schedule.hpp"

#include <gtest/gtest.h>

namespace brisal_connector_core {
namespace {

class Schedule : public testing::Test {
 protected:
  /// Whether the next round is due that long after some moment of this test.
  [[nodiscard]] bool due_in(Duration delay) const {
    // The schedule was set at some moment between begin and now(), so the due time is held to that
    // window plus the delay, not to an exact value.
    return begin + delay <= schedule.due() && schedule.due() <= now() + delay;
  }

  Duration fail_round(std::optional<std::uint64_t> retry_after_secs = {}) {
    schedule.report_taken();
    return schedule.failed(retry_after_secs);
  }

  void pass_round() {
    schedule.report_taken();
    schedule.accepted(site);
  }

  const Instant begin = now();
  const RuntimeTimings timings;
  const SiteConfig site{.heartbeat_interval_secs = 600, .state = SiteState::Active};
  // Initialised from timings, so it must stay declared after it.
  HeartbeatSchedule schedule{timings};
};

TEST_F(Schedule, AnEditedIntervalIsBoundedAndAClaimedSiteIsAskedSooner) {
  using enum SiteState;
  const std::tuple<SiteState, std::uint64_t, Duration> cases[] = {
      {Active, 60, 60s}, {Active, 0, 15s}, {Active, UINT64_MAX, 900s}, {Claimed, 600, 15s}};
  for (const auto& [state, stored, interval] : cases) {
    EXPECT_EQ(schedule.interval_for({.heartbeat_interval_secs = stored, .state = state}), interval);
  }
}

TEST_F(Schedule, AChangeIsReportedSoonEvenIfItHappensDuringARound) {
  pass_round();
  EXPECT_TRUE(due_in(600s));

  schedule.report_taken();
  schedule.bring_forward();
  const Instant gathered = schedule.due();
  EXPECT_TRUE(due_in(2s));
  // The change came after the report was taken, so accepting that round must not move the due time
  // out to 600s.
  schedule.accepted(site);
  schedule.bring_forward();
  EXPECT_EQ(schedule.due(), gathered);

  schedule.stop();
  schedule.bring_forward();
  EXPECT_EQ(schedule.due(), never);
}

TEST_F(Schedule, FailuresWaitEverLongerUntilOneRoundPasses) {
  for (int failure = 0; failure < 6; ++failure) fail_round();
  // Seventh failure in a row; after one passed round the wait is back to 6s at most.
  EXPECT_GE(fail_round(), 144s);
  pass_round();
  EXPECT_LE(fail_round(), 6s);
}

TEST_F(Schedule, NothingShortensAPauseThatTheSiteAsksFor) {
  EXPECT_EQ(fail_round(300), 300s);
  schedule.forget_failures();
  schedule.bring_forward();
  EXPECT_TRUE(due_in(300s));
  // Even a requested pause has a ceiling: UINT64_MAX seconds becomes 3600s.
  EXPECT_EQ(fail_round(UINT64_MAX), 3600s);
}

}  // namespace
}  // namespace brisal_connector_core
