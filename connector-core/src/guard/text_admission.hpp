// Lets chats onto the machine: a few at a time, with a short queue, and behind image work unless
// somebody is waiting for the answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/clock.hpp"
#include "base/result.hpp"
#include "base/sync.hpp"
#include "base/task.hpp"
#include "guard/machine_guard.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(ChatPriority, Background, Interactive)

struct TextCapacity {
  std::uint32_t max_concurrency = 1;
  std::uint32_t queue_depth = 0;
  Duration queue_wait = {};
};

struct TextRefusal {
  /// Empty when the queue was full or the wait too long.
  std::optional<ImagePriority> reason;
};

/// It must outlive its leases.
class TextAdmission {
  struct Release {
    Semaphore::Permit permit;
    ChatPriority priority;
    void operator()(MachineGuard* guard);
  };

 public:
  /// The place of one chat, which is given back when the lease is destroyed or reset.
  using Lease = std::unique_ptr<MachineGuard, Release>;

  TextAdmission(MachineGuard& guard, TextCapacity capacity)
      : guard_(guard), capacity_(capacity), permits_(capacity.max_concurrency) {}

  Task<Result<Lease, TextRefusal>> admit(ChatPriority priority);

 private:
  [[nodiscard]] std::optional<ImagePriority> held_back(ChatPriority priority) const;
  /// An empty permit when there is no room in the queue, or its time has run out.
  Task<Semaphore::Permit> queue_for_permit();

  MachineGuard& guard_;
  TextCapacity capacity_;
  Semaphore permits_;
};

using TextLease = TextAdmission::Lease;

}  // namespace brisal_connector_core
