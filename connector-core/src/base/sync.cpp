#include "base/sync.hpp"

namespace brisal_connector_core {

Task<Semaphore::Permit> Semaphore::acquire() {
  if (Permit permit = try_acquire()) co_return permit;
  co_await handed_over_.wait();
  co_return Permit(this);
}

Semaphore::Permit Semaphore::try_acquire() {
  if (free_ == 0) return nullptr;
  --free_;
  return Permit(this);
}

// A permit goes straight to the first waiter, so that no newcomer can take it in between.
void Semaphore::release() {
  if (!handed_over_.notify_one()) ++free_;
}

void Event::set() {
  set_ = true;
  changed_.notify_all();
}

Task<bool> Event::wait(Instant deadline) { co_return set_ || co_await changed_.wait(deadline); }

}  // namespace brisal_connector_core
