/*
 * Runs coroutine tasks on an event loop and checks how deadlines, cancellation, locks, worker
 * threads and watches act on them. The coroutines append to a shared list of steps as they go, and
 * tests compare that list as a whole, so a missing, surplus or misplaced step fails. `loop.run`
 * drives one task to its end and hands back its result.
 */
#include <gmock/gmock.h>

#include <stdexcept>
#include <thread>

#include "base/event_loop.hpp"
#include "base/scope_exit.hpp"
#include "base/sync.hpp"
#include "base/task_group.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;

class Tasks : public testing::Test {
 protected:
  // The sleep has no end of its own, so the note appears when the coroutine is cancelled or
  // dropped and its locals are destroyed. `name` is a by-value parameter because the note still
  // reads it then.
  Task<> wait_forever(std::string name) {
    const ScopeExit note([&] { steps.push_back(name + " left"); });
    co_await sleep_until(never);
  }

  // Holds the lock until the coroutine returns, which passes it to the next waiter. The mutex is
  // taken by reference and must outlive the task.
  Task<> hold(AsyncMutex& mutex, std::string name) {
    const auto lock = co_await mutex.lock();
    steps.push_back(name);
  }

  EventLoop loop;
  std::vector<std::string> steps;
};

TEST_F(Tasks, ADeadlineCancelsOnlyWhatItWraps) {
  const auto inner_first = [&]() -> Task<int> {
    EXPECT_FALSE(co_await with_timeout(1ms, wait_forever("inner")));
    co_return 7;
  };
  EXPECT_EQ(loop.run(with_timeout(1h, inner_first())), 7);

  const auto outer_first = [&]() -> Task<> {
    // The outer 1ms strikes during this wait. It must end the whole flow instead of passing for
    // the inner timeout, or "went on" would be recorded.
    co_await with_timeout(1h, wait_forever("nested"));
    steps.emplace_back("went on");
  };
  EXPECT_FALSE(loop.run(with_timeout(1ms, outer_first())));
  EXPECT_THAT(steps, ElementsAre("inner left", "nested left"));
}

TEST_F(Tasks, AnUninterruptedStepEndsBeforeTheCancellationStrikes) {
  const auto step = [&]() -> Task<> {
    co_await sleep_for(5ms);
    steps.emplace_back("step done");
  };
  const auto flow = [&]() -> Task<> {
    // The step takes 5ms and the deadline falls after 1ms, so the cancellation is held back and
    // strikes in the wait that follows.
    co_await uninterrupted(step());
    co_await wait_forever("flow");
  };
  EXPECT_FALSE(loop.run(with_timeout(1ms, flow())));
  EXPECT_THAT(steps, ElementsAre("step done", "flow left"));
}

TEST_F(Tasks, ALockGoesToItsWaitersInOrderAndSkipsTheCancelled) {
  AsyncMutex mutex;
  TaskGroup patient;
  TaskGroup impatient;
  auto lock = mutex.try_lock();
  patient.spawn("first", hold(mutex, "first"));
  impatient.spawn("second", hold(mutex, "second"));
  patient.spawn("third", hold(mutex, "third"));
  // A join whose deadline is now gives the three tasks a turn to queue for the lock, in the order
  // they were spawned.
  EXPECT_FALSE(loop.run(patient.join(now())));

  impatient.cancel();
  lock.reset();
  // The released lock already belongs to "first", though that task has not run yet.
  EXPECT_FALSE(mutex.try_lock()) << "a newcomer must not overtake";
  loop.run(patient.join());
  EXPECT_THAT(steps, ElementsAre("first", "third"));
  EXPECT_TRUE(mutex.try_lock());
}

TEST_F(Tasks, WorkThatHasBegunDeliversItsResultDespiteCancellation) {
  const auto flow = [&]() -> Task<> {
    CancelScope& scope = co_await CurrentScope();
    steps.push_back(co_await offload([&, mailbox = loop.mailbox()] {
      // The scope is cancelled from the loop while the work is under way. "saved" must still
      // arrive, and the next offload must not start.
      mailbox.post([&] { scope.cancel(); });
      return std::string("saved");
    }));
    co_await offload([&] { steps.emplace_back("never begun"); });
  };
  CancelScope scope;
  EXPECT_FALSE(loop.run(until_cancelled(scope, flow())));
  EXPECT_THAT(steps, ElementsAre("saved"));
}

TEST_F(Tasks, LongWorkIsToldToStopWhenItsTaskIsCancelledOrDropped) {
  const auto hash = [&]() -> Task<> {
    co_await offload([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) std::this_thread::yield();
      steps.emplace_back("gave up");
      return 0;
    });
    steps.emplace_back("used a partial result");
  };
  EXPECT_FALSE(loop.run(with_timeout(1ms, hash())));
  {
    TaskGroup dropped;
    dropped.spawn("hash", hash());
    dropped.spawn("idle", wait_forever("idle"));
    // Lets both tasks begin. The group is then destroyed at the closing brace, which must stop the
    // work and wait for it: the second "gave up" is expected right after.
    loop.run(dropped.join(now()));
  }
  EXPECT_THAT(steps, ElementsAre("gave up", "idle left", "gave up"));
}

TEST_F(Tasks, AnExceptionReachesTheCallerAndEndsNoOtherTask) {
  const auto throwing = [] { throw std::runtime_error("disk"); };
  EXPECT_THROW(loop.run(offload(throwing)), std::runtime_error);

  TaskGroup group;
  group.spawn("throwing", offload(throwing));
  group.spawn("other", offload([&] { steps.emplace_back("other"); }));
  EXPECT_TRUE(loop.run(group.join()));
  EXPECT_THAT(steps, ElementsAre("other"));
}

TEST_F(Tasks, AWatchKeepsAChangeThatCameBeforeTheWait) {
  Watch<int> watch(1);
  auto subscription = watch.subscribe();
  watch.publish(2);
  watch.publish(3);
  // Two changes before the wait count as one: the wait ends at once, the value read is the latest,
  // and nothing is left for the second wait.
  EXPECT_TRUE(loop.run(subscription.changed()));
  EXPECT_EQ(subscription.get(), 3);
  EXPECT_FALSE(loop.run(subscription.changed(now())));
}

}  // namespace
}  // namespace brisal_connector_core
