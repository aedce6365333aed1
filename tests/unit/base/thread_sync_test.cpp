#include "base/thread_sync.hpp"

#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace brisal_connector_core {
namespace {

// Far beyond any wait of a working hand-over, even on a machine that is busy many times over: a
// wake-up that has not come by then is lost, and the test fails instead of hanging.
constexpr Duration patience = 60s;

/// The hand-over of a child's start and of the network thread's: a thread that nobody joins gives
/// one value and ends, while another waits for it. Under Wine, threads that the standard library
/// started and let go, several at a time, have been seen never to run, within a few thousand
/// rounds.
TEST(ThreadSync, HandsOverFromThreadsThatEndWhileOthersDoTheSame) {
  constexpr int chains = 6;
  constexpr int rounds = 1500;
  std::atomic<int> lost = 0;
  std::vector<std::jthread> waiters;
  for (int chain = 0; chain < chains; ++chain) {
    waiters.emplace_back([&] {
      for (int round = 0; round < rounds; ++round) {
        const auto value = std::make_shared<Handover<int>>();
        start_detached_thread([value, round] { value->give(round); });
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

constexpr int racers = 16;

/// A function-local static that many threads race to: its constructor waits until all have set
/// out and then lingers, so that the others reach the static while it is being built and wait in
/// its guard. The first `failures` constructions throw, after which a thread that waited builds it.
template <int failures>
struct RacedStatic {
  static inline std::atomic<int> set_out = 0;
  static inline std::atomic<int> constructions = 0;

  static const RacedStatic& reach() {
    static const RacedStatic built;
    return built;
  }

  // It writes nothing into the static: the thread sanitizer does not see that an abandoned
  // construction hands the static over to the next.
  RacedStatic() {
    const int construction = ++constructions;
    const Instant deadline = now() + patience;
    while (set_out < racers && now() < deadline) std::this_thread::yield();
    std::this_thread::sleep_for(20ms);
    if (construction <= failures) throw std::runtime_error("not built this time");
  }
};

/// The address of the static that each racer saw. The racers are left to run, and own their share
/// of the hand-over, so that one stuck in the guard fails the test instead of hanging it.
template <int failures>
std::set<const void*> race_to_static() {
  using Raced = RacedStatic<failures>;
  std::vector<std::shared_ptr<Handover<const void*>>> seen_by;
  for (int racer = 0; racer < racers; ++racer) {
    auto seen = seen_by.emplace_back(std::make_shared<Handover<const void*>>());
    start_detached_thread([seen] {
      ++Raced::set_out;
      while (true) {
        try {
          seen->give(&Raced::reach());
          return;
        } catch (const std::runtime_error&) {
          // This racer's construction failed: it reaches for the static again, as others do.
        }
      }
    });
  }
  std::set<const void*> seen;
  const Instant deadline = now() + patience;
  for (const auto& racer : seen_by) seen.insert(racer->take_by(deadline).value_or(nullptr));
  return seen;
}

/// On Windows these threads wait in our own guard of statics (base/windows/static_guard.cpp), on
/// Linux in the standard library's.
TEST(ThreadSync, AStaticThatManyThreadsReachIsBuiltOnceAndSeenByAll) {
  const auto seen = race_to_static<0>();
  EXPECT_EQ(seen.size(), 1);
  EXPECT_FALSE(seen.contains(nullptr)) << "a racer still waits for the static";
  EXPECT_EQ(RacedStatic<0>::constructions, 1);
}

TEST(ThreadSync, AStaticWhoseConstructionThrowsIsBuiltByAThreadThatWaited) {
  const auto seen = race_to_static<1>();
  EXPECT_EQ(seen.size(), 1);
  EXPECT_FALSE(seen.contains(nullptr)) << "a racer still waits for the static";
  EXPECT_EQ(RacedStatic<1>::constructions, 2);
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

/// `next_turn` takes the earliest instant for "at once", which is as far before now as a deadline
/// can be. Each wait runs on a thread of its own, so that one that waits for weeks fails the test
/// instead of hanging it.
TEST(ThreadSync, ADeadlineAtOrBeforeNowWaitsNotAtAll) {
  const Instant start = now();
  const struct {
    const char* name;
    Instant deadline;
  } cases[] = {{"the earliest", Instant::min()}, {"now", start}, {"just past", start - 1ns}};
  for (const auto& [name, deadline] : cases) {
    const auto gave_up = std::make_shared<Handover<bool>>();
    start_detached_thread([gave_up, deadline] {
      Handover<int> nothing;
      gave_up->give(!nothing.take_by(deadline).has_value());
    });
    EXPECT_TRUE(gave_up->take_by(now() + patience).value_or(false)) << "deadline " << name;
  }

  Handover<int> value;
  value.give(7);
  EXPECT_EQ(value.take_by(Instant::min()), 7);
}

/// The condition can change only while its waiter has let go of the lock, so the wait must have
/// begun, and must end when it is woken rather than at its deadline.
TEST(ThreadSync, AWaitForTheLastDeadlineShortOfNeverEndsWhenWoken) {
  Mutex mutex;
  ThreadCondition changed;
  bool ready = false;
  Mutex::Lock lock(mutex);
  const std::jthread changer([&] {
    const Mutex::Lock held(mutex);
    ready = true;
    changed.notify_all();
  });
  EXPECT_TRUE(changed.wait_until(lock, never - 1ns, [&] { return ready; }));
  // Else the changer would wait for the lock, and the test with it.
  lock.unlock();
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
