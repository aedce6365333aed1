/*
 * Runs each spawned task inside a root coroutine whose promise is the task's entry in the group's
 * list. The entry is made as soon as the root is called; when the frame goes, at the task's end or
 * in the group's destructor, waiting joins are woken. Each entry has its own scope, through which
 * `cancel` reaches the task.
 */
#include "base/task_group.hpp"

#include "base/log.hpp"

namespace brisal_connector_core {

struct TaskGroup::Root {
  struct promise_type : Member {
    // `run` is a member function, so the language passes its group as the first argument.
    promise_type(TaskGroup& owner, const auto&...) : group(owner) {
      coroutine = std::coroutine_handle<promise_type>::from_promise(*this);
      group.members_.push_back(*this);
    }
    ~promise_type() { group.member_ended_.notify_all(); }

    Root get_return_object() const { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const {}
    void unhandled_exception() const { std::terminate(); }

    TaskGroup& group;
    CancelScope* scope = &own_scope;
  };
};

TaskGroup::~TaskGroup() {
  while (!members_.empty()) members_.back().coroutine.destroy();
}

void TaskGroup::spawn(std::string_view name, Task<> task) { run(name, std::move(task)); }

TaskGroup::Root TaskGroup::run(std::string_view name, Task<> task) {
  try {
    co_await next_turn();
    // A task cancelled before its first turn is never started.
    if (!(co_await CurrentScope()).cancelled()) co_await std::move(task);
  } catch (const Cancelled&) {
    log_debug("runtime", "task cancelled", {{"task", name}});
  } catch (const std::exception& error) {
    log_error("runtime", "task failed", {{"task", name}, {"error", error.what()}});
  }
}

void TaskGroup::cancel() {
  for (Member& member : members_) member.own_scope.cancel();
}

Task<bool> TaskGroup::join(Instant deadline) {
  while (!empty()) {
    // NOLINTNEXTLINE(bugprone-standalone-empty): `co_return` is the use that the check misses.
    if (!co_await member_ended_.wait(deadline)) co_return empty();
  }
  co_return true;
}

Task<bool> TaskGroup::stop(Instant deadline) {
  // This happens at the call, while the join begins only once the returned task is awaited.
  cancel();
  return join(deadline);
}

}  // namespace brisal_connector_core
