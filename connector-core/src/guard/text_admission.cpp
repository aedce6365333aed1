/*
 * Admits chats to the machine and keeps count of them in the shared MachineGuard. A background
 * chat is refused while the guard reports an image priority; any other needs a permit, at once or
 * after a wait in a bounded queue. The lease carries the permit and the priority, so that its
 * deleter can undo exactly what admit counted.
 */
#include "guard/text_admission.hpp"

#include <utility>

#include "base/scope_exit.hpp"
#include "base/wait.hpp"

namespace brisal_connector_core {

Task<Result<TextLease, TextRefusal>> TextAdmission::admit(ChatPriority priority) {
  if (const auto reason = held_back(priority)) co_return fail(TextRefusal{reason});

  auto permit = permits_.try_acquire();
  if (!permit) {
    permit = co_await queue_for_permit();
    if (!permit) co_return fail(TextRefusal{});
    // An image job may have rushed in meanwhile.
    if (const auto reason = held_back(priority)) co_return fail(TextRefusal{reason});
  }

  ++guard_.text_admitted_;
  if (priority == ChatPriority::Background) ++guard_.text_background_;
  co_return TextLease(&guard_, Release{std::move(permit), priority});
}

std::optional<ImagePriority> TextAdmission::held_back(ChatPriority priority) const {
  return priority == ChatPriority::Background ? guard_.image_priority() : std::nullopt;
}

Task<Semaphore::Permit> TextAdmission::queue_for_permit() {
  if (guard_.text_waiting_ >= capacity_.queue_depth) co_return nullptr;
  ++guard_.text_waiting_;
  // Also runs when the wait is cancelled, so the place in the queue is given back on every way
  // out.
  const ScopeExit leave_queue([this] { --guard_.text_waiting_; });
  auto permit = co_await with_timeout(capacity_.queue_wait, permits_.acquire());
  co_return std::move(permit).value_or(nullptr);
}

// The guard is only borrowed: this deleter counts down and frees the permit, but deletes nothing.
void TextAdmission::Release::operator()(MachineGuard* guard) {
  --guard->text_admitted_;
  if (priority == ChatPriority::Background) --guard->text_background_;
  permit.reset();
}

}  // namespace brisal_connector_core
