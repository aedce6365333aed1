/*
 * Drives the admission of text chats and image jobs to one machine, with a manual clock in place
 * of real waiting. Chats ask TextAdmission, image jobs ask MachineGuard directly, and both sides
 * meet in the guard, whose snapshot and priority the tests read back. A chat runs as a task that
 * stores its answer once it has one; a stored lease keeps its place until the test resets that
 * answer. After each such step the event loop has to run for a moment, or waiting chats would not
 * learn of the change.
 */
#include <gmock/gmock.h>

#include <deque>

#include "base/event_loop.hpp"
#include "base/task_group.hpp"
#include "guard/machine_guard.hpp"
#include "guard/text_admission.hpp"
#include "support/manual_clock.hpp"

namespace brisal_connector_core {
namespace {

using enum ChatPriority;
using enum ImagePriority;
using enum ImageStartVerdict;

// Members are destroyed from the last to the first: the chat tasks go before the answers they
// write to, and the leases in those answers go before the admission that gave them.
class Guard : public testing::Test {
 protected:
  using Answer = std::optional<Result<TextLease, TextRefusal>>;

  /// Empty for as long as the chat waits.
  Answer& ask(ChatPriority priority) {
    // A deque keeps references to its elements valid when it grows at the end, so the task and the
    // caller can both hold on to this answer while more chats ask.
    chats.spawn("chat", keep_answer(priority, answers.emplace_back()));
    settle();
    return answers.back();
  }

  Task<> keep_answer(ChatPriority priority, Answer& answer) {
    answer.emplace(co_await admission.admit(priority));
  }

  void finish(Answer& chat) {
    // Destroying the lease gives the place back; settling then lets the next chat in the queue
    // take it.
    chat.reset();
    settle();
  }

  // The deadline has already come, so this lets ready tasks go on without waiting for chats that
  // are still queued.
  void settle() { loop.run(chats.join(now())); }

  EventLoop loop;
  ManualClock clock;
  MachineGuard guard{clock};
  // One chat runs and two may wait. The hour keeps queued chats from running out of time during a
  // test.
  TextAdmission admission{guard, {.max_concurrency = 1, .queue_depth = 2, .queue_wait = 1h}};
  std::deque<Answer> answers;
  TaskGroup chats;
};

TEST_F(Guard, ChatsQueueInOrderUpToTheDepth) {
  Answer &first = ask(Background), &second = ask(Background), &third = ask(Interactive);
  // The queue is full, so the fourth chat is refused at once, and a refusal for that carries no
  // reason.
  EXPECT_EQ(ask(Interactive).value().error().reason, std::nullopt);
  EXPECT_EQ(guard.snapshot().text, (WorkLoad{.active = 1, .queued = 2}));

  finish(first);
  EXPECT_TRUE(second && *second);
  // The interactive chat came last and does not overtake the background chat before it.
  EXPECT_FALSE(third);
  finish(second);
  EXPECT_TRUE(third && *third);
  finish(third);
  EXPECT_EQ(guard.snapshot(), MachineGuardSnapshot());
}

TEST_F(Guard, AChatThatStopsWaitingFreesItsPlace) {
  Answer& running = ask(Background);
  ask(Background);
  // Only the queued chat still has a task to stop. The first has its lease stored already, so it
  // stays active.
  loop.run(chats.stop());
  EXPECT_EQ(guard.snapshot().text, (WorkLoad{.active = 1}));
  finish(running);
  EXPECT_TRUE(ask(Background).value());

  MachineGuard other;
  TextAdmission impatient(other, {.max_concurrency = 1, .queue_depth = 1, .queue_wait = 1ms});
  // The lease needs a name: as a temporary it would be released at once and the next chat would be
  // admitted.
  const auto lease = loop.run(impatient.admit(Interactive));
  EXPECT_FALSE(loop.run(impatient.admit(Interactive)));
  EXPECT_EQ(other.snapshot().text, (WorkLoad{.active = 1}));
}

TEST_F(Guard, ARushedImageTurnsAwayOnlyTheBackgroundChatsThatWaited) {
  Answer &running = ask(Background), &background = ask(Background), &urgent = ask(Interactive);
  // With rush the image starts beside the chat that is running, which keeps its lease.
  ASSERT_EQ(guard.admit_image_start("job", {.rush = true}), Admitted);
  finish(running);

  EXPECT_EQ(background.value().error().reason, ResourceImageRunning);
  EXPECT_TRUE(urgent.value());
  EXPECT_EQ(encode_json(guard.snapshot()),
            R"({"active":2,"queued":0,"kind":"both","text":{"active":1,"queued":0},)"
            R"("image":{"active":1,"queued":0},"image_recovery":false,"image_start_waiting":0,)"
            R"("image_store_reopened":false,"image_check":"off"})");
}

TEST_F(Guard, OneImageJobHoldsTheMachineAtATime) {
  guard.set_queued_jobs({"a", "b"});
  EXPECT_EQ(guard.admit_image_start("a"), Admitted);
  // Asking again for the job that already holds the machine is granted again and does not count
  // twice.
  EXPECT_EQ(guard.admit_image_start("a"), Admitted);
  EXPECT_EQ(guard.admit_image_start("b", {.rush = true}), Refused);
  EXPECT_EQ(guard.snapshot().image, (WorkLoad{.active = 1, .queued = 1}));
  EXPECT_EQ(ask(Background).value().error().reason, ResourceImageRunning);

  guard.forget_job("a");
  EXPECT_EQ(guard.admit_image_start("b"), Admitted);
}

TEST_F(Guard, AStartThatWaitsForTextClosesTheGateForAWhile) {
  ask(Background);
  guard.set_queued_jobs({"job"});
  // The gate needs both a queued job and a wait: the first call names a job that is not queued,
  // the second gives no wait.
  EXPECT_EQ(guard.admit_image_start("unknown", {.wait = 120s}), Waiting);
  EXPECT_EQ(guard.admit_image_start("job"), Waiting);
  EXPECT_FALSE(guard.image_gate());

  EXPECT_EQ(guard.admit_image_start("job", {.wait = 120s}), Waiting);
  clock.advance(119s);
  EXPECT_TRUE(guard.image_gate());
  // The end is exclusive: at 119 s the gate still holds, at exactly 120 s it does not.
  clock.advance(1s);
  EXPECT_FALSE(guard.image_gate());

  EXPECT_EQ(guard.admit_image_start("job", {.wait = 120s}), Waiting);
  // A check only masks the wait, which is back after the reset. Dropping the job from the queue
  // forgets it for good, even if the job returns.
  guard.note_check_start();
  EXPECT_FALSE(guard.image_gate());
  guard.reset_check();
  EXPECT_TRUE(guard.image_gate());
  guard.set_queued_jobs({});
  guard.set_queued_jobs({"job"});
  EXPECT_FALSE(guard.image_gate());
}

TEST_F(Guard, ACheckThatNeverEndsHoldsTextBackForAQuarterOfAnHour) {
  guard.note_check_start();
  clock.advance(59s);
  // A second start does not restart the time: the check is overdue 60 s after the first one, at 59
  // + 1.
  guard.note_check_start();
  EXPECT_TRUE(guard.snapshot().image_recovery);
  clock.advance(1s);
  EXPECT_EQ(guard.snapshot().image_check, ImageCheckState::NeedsReview);
  EXPECT_EQ(guard.snapshot().image_check_reason, ImageCheckReason::ImageCheckTimeout);

  clock.advance(839s);
  EXPECT_EQ(guard.image_priority(), ImageRecovery);
  // The hold is counted from the start of the check: 59 + 1 + 839 + 1 = 900 s.
  clock.advance(1s);
  EXPECT_EQ(guard.image_priority(), std::nullopt);
}

TEST_F(Guard, KnownJobsShortenTheHoldToTheChecksFirstMinute) {
  guard.note_check_start();
  // Once the journal's jobs are loaded, the hold ends after 60 s instead of 900.
  guard.load_journal_jobs({}, {"queued"});
  EXPECT_EQ(guard.image_priority(), ImageRecovery);
  clock.advance(60s);
  EXPECT_EQ(guard.image_priority(), std::nullopt);
}

TEST_F(Guard, AnOpenReviewAdmitsOnlyMaintenance) {
  guard.require_review("image_model_changed");
  EXPECT_EQ(guard.snapshot().image_check_reason, ImageCheckReason::ImageModelChanged);
  // A later review replaces the reason of the earlier one.
  guard.require_review("image_input_invalid");
  EXPECT_EQ(guard.snapshot().image_check_reason, ImageCheckReason::ImageJobUnavailable);

  EXPECT_EQ(guard.admit_image_start("job", {.rush = true}), Refused);
  EXPECT_EQ(guard.admit_image_start("maintenance", {.ignore_check = true}), Admitted);
}

}  // namespace
}  // namespace brisal_connector_core
