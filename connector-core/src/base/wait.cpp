/*
 * Suspends tasks and wakes them through the event loop. A suspended `Wait` can be reached from its
 * scope, its timer and a condition's list; whichever fires first calls `wake`, which detaches it
 * from all three and schedules the task.
 */
#include "base/wait.hpp"

#include "base/event_loop.hpp"

namespace brisal_connector_core {

CancelScope::CancelScope(CancelScope* parent)
    : parent_(parent), cancelled_(parent != nullptr && parent->cancelled_) {
  // A parent knows one child at a time, through which `cancel` reaches the inner scopes.
  if (parent_) parent_->child_ = this;
}

CancelScope::~CancelScope() {
  if (parent_) parent_->child_ = nullptr;
}

void CancelScope::cancel() {
  cancelled_ = true;
  if (child_) child_->cancel();
  if (wait_) wait_->wake(Wait::Outcome::Cancelled);
}

void Timer::start(Instant deadline, std::function<void()> callback) {
  stop();
  if (deadline == never) return;
  callback_ = std::move(callback);
  EventLoop::current().schedule(*this, deadline);
}

void Timer::stop() {
  if (queue_) std::exchange(queue_, nullptr)->erase(place_);
}

bool Wait::suspend(std::coroutine_handle<> task, CancelScope& scope) {
  // Without suspending, the task goes straight to `await_resume`, which throws because `outcome_`
  // starts as `Cancelled`.
  if (scope.cancelled()) return false;
  task_ = task;
  scope_ = &scope;
  scope.wait_ = this;
  if (waiters_) waiters_->push_back(*this);
  // The earliest instant means "at once", so the wait is scheduled without a timer.
  if (deadline_ == Instant::min()) {
    wake(Outcome::DeadlinePassed);
  } else {
    timer_.start(deadline_, [this] { wake(Outcome::DeadlinePassed); });
  }
  return true;
}

// The first cause wins, so a notification is never lost to a cancellation that follows it.
void Wait::wake(Outcome outcome) {
  outcome_ = outcome;
  timer_.stop();
  leave_scope();
  unlink();
  EventLoop::current().schedule(*this);
}

void Wait::leave_scope() {
  if (scope_) std::exchange(scope_, nullptr)->wait_ = nullptr;
}

bool Wait::await_resume() const {
  if (outcome_ == Outcome::Cancelled) throw Cancelled();
  return outcome_ == Outcome::Notified;
}

bool Condition::notify_one() {
  if (waiters_.empty()) return false;
  waiters_.front().wake(Wait::Outcome::Notified);
  return true;
}

void Condition::notify_all() {
  // This ends because `wake` unlinks the front waiter, and no woken task runs in between to wait
  // again.
  while (notify_one()) {
  }
}

}  // namespace brisal_connector_core
