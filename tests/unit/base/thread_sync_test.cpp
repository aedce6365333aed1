#include "base/thread_sync.hpp"

#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace brisal_connector_core {
namespace {

// Far beyond any wait of a working hand-over, even on a machine that is busy many times over: a
// wake-up that has not come by then is lost, and the test fails instead of hanging.
constexpr Duration patience = 60s;

/// The hand-over of a child's start and of the network thread's: a thread gives one value and
/// ends, while another waits for it. Under Wine beside load, the standard library's promise, and
/// its mutex with a condition variable, have been seen to lose the wake-up within a few thousand
/// rounds when several run at once.
TEST(ThreadSync, HandsOverFromThreadsThatEndWhileOthersDoTheSame) {
  constexpr int chains = 6;
  constexpr int rounds = 1500;
  std::atomic<int> lost = 0;
  std::vector<std::jthread> waiters;
  for (int chain = 0; chain < chains; ++chain) {
    waiters.emplace_back([&] {
      for (int round = 0; round < rounds; ++round) {
        const auto value = std::make_shared<Handover<int>>();
        std::jthread giver([value, round] { value->give(round); });
        if (value->take_by(now() + patience) != round) {
          ++lost;
          return;
        }
      }
    });
  }
  waiters.clear();
  EXPECT_EQ(lost, 0);
}

TEST(ThreadSync, WaitsEndAtTheirDeadlineAndSeeWhatCameBefore) {
  Handover<int> value;
  EXPECT_EQ(value.take_by(now() + 1ms), std::nullopt);
  value.give(7);
  EXPECT_EQ(value.take_by(now()), 7);

  Mutex mutex;
  ThreadCondition changed;
  bool ready = false;
  Mutex::Lock lock(mutex);
  EXPECT_FALSE(changed.wait_until(lock, now() + 1ms, [&] { return ready; }));
  ready = true;
  EXPECT_TRUE(changed.wait_until(lock, now() - 1s, [&] { return ready; }));
}

TEST(ThreadSync, SharedHoldsOverlapAndASoleOneWaitsForThemAll) {
  SharedMutex mutex;
  Handover<bool> sole_taken;
  std::atomic<bool> readers_left = false;
  std::jthread writer;
  {
    const SharedMutex::SharedLock first(mutex);
    const SharedMutex::SharedLock second(mutex);
    writer = std::jthread([&] {
      const SharedMutex::SoleLock sole(mutex);
      sole_taken.give(readers_left);
    });
    EXPECT_EQ(sole_taken.take_by(now() + 10ms), std::nullopt);
    readers_left = true;
  }
  EXPECT_EQ(sole_taken.take_by(now() + patience), true);
}

}  // namespace
}  // namespace brisal_connector_core
