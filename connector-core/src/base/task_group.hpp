// Tasks that run side by side, each with an owner who can cancel it and wait for its end.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/task.hpp"
#include "base/wait.hpp"

namespace brisal_connector_core {

/// Declare a group after everything that its tasks use: destroying it drops them where they stand,
/// and blocks while one of them has a step on a worker. `stop` is the orderly way.
class TaskGroup {
 public:
  TaskGroup() = default;
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;
  ~TaskGroup();

  /// Starts the task on the loop's next turn. An exception that escapes it is logged under `name`,
  /// which is a literal.
  void spawn(std::string_view name, Task<> task);

  /// Cancels the tasks that are in the group now; it stays open for new ones.
  void cancel();
  /// Waits until the group is empty. False when the deadline passed first.
  Task<bool> join(Instant deadline = never);
  /// Cancels the tasks and joins them.
  Task<bool> stop(Instant deadline = never);

  [[nodiscard]] bool empty() const { return members_.empty(); }

 private:
  struct Member : detail::SelfUnlinking {
    std::coroutine_handle<> coroutine;
    CancelScope own_scope;
  };
  /// The outermost coroutine of a spawned task, which frees itself at its end.
  struct Root;

  Root run(std::string_view name, Task<> task);

  Condition member_ended_;
  detail::LinkedList<Member> members_;
};

}  // namespace brisal_connector_core
