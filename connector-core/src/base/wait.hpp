// The ways in which a task waits: for a time, for a condition, or for another task by a deadline.
#pragma once

#include <boost/intrusive/list.hpp>
#include <coroutine>
#include <functional>
#include <map>
#include <memory_resource>
#include <optional>
#include <type_traits>
#include <variant>

#include "base/clock.hpp"
#include "base/task.hpp"

namespace brisal_connector_core {

class EventLoop;

/// Calls back on the event loop at a deadline, unless it is stopped or destroyed before.
class Timer {
 public:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() { stop(); }

  void start(Instant deadline, std::function<void()> callback);
  void stop();

 private:
  friend EventLoop;
  using Queue = std::pmr::multimap<Instant, Timer*>;

  Queue* queue_ = nullptr;
  Queue::iterator place_;
  std::function<void()> callback_;
};

namespace detail {
using SelfUnlinking =
    boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;
template <class Node>
using LinkedList = boost::intrusive::list<Node, boost::intrusive::constant_time_size<false>>;
}  // namespace detail

/// One suspension of a task, on which all waiting is built. Awaiting it gives true when it was
/// notified and false when its deadline passed, and throws `Cancelled` in a cancelled scope.
class [[nodiscard]] Wait : public detail::SelfUnlinking {
 public:
  using List = detail::LinkedList<Wait>;

  Wait(List* waiters, Instant deadline) : waiters_(waiters), deadline_(deadline) {}
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;
  ~Wait() { leave_scope(); }

  bool await_ready() const noexcept { return false; }
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> task) {
    return suspend(task, *task.promise().scope);
  }
  bool await_resume() const;

 private:
  friend CancelScope;
  friend EventLoop;
  friend class Condition;
  enum class Outcome { Notified, DeadlinePassed, Cancelled };

  bool suspend(std::coroutine_handle<> task, CancelScope& scope);
  void wake(Outcome outcome);
  void leave_scope();

  List* waiters_;
  Instant deadline_;
  Timer timer_;
  std::coroutine_handle<> task_;
  CancelScope* scope_ = nullptr;
  Outcome outcome_ = Outcome::Cancelled;
};

/// A condition variable for tasks. Notifying never runs a task at once: it resumes on a later turn
/// of the loop, so it checks again what it waited for.
class Condition {
 public:
  Wait wait(Instant deadline = never) { return {&waiters_, deadline}; }
  /// Wakes the task that has waited longest, and tells whether there was one.
  bool notify_one();
  void notify_all();

 private:
  Wait::List waiters_;
};

inline Wait sleep_until(Instant deadline) { return {nullptr, deadline}; }
inline Wait sleep_for(Duration duration) { return sleep_until(now() + duration); }
/// Lets the other ready tasks run first.
inline Wait next_turn() { return sleep_until(Instant::min()); }

/// The result of a task, or nothing if it was ended early.
template <class T>
using IfFinished = std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>>;

/// Runs the task in `scope` and absorbs a cancellation that came from there, not from the caller.
template <class T>
Task<IfFinished<T>> until_cancelled(CancelScope& scope, Task<T> task) {
  const CancelScope& outer = co_await CurrentScope();
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task).within(scope);
      co_return std::monostate();
    } else {
      co_return IfFinished<T>(std::in_place, co_await std::move(task).within(scope));
    }
  } catch (const Cancelled&) {
    if (outer.cancelled()) throw;
  }
  co_return std::nullopt;
}

/// Cancels the task at the deadline. One that finishes without waiting succeeds even after it.
template <class T>
Task<IfFinished<T>> with_deadline(Instant deadline, Task<T> task) {
  CancelScope scope(&co_await CurrentScope());
  Timer timer;
  timer.start(deadline, [&scope] { scope.cancel(); });
  co_return co_await until_cancelled(scope, std::move(task));
}

template <class T>
Task<IfFinished<T>> with_timeout(Duration limit, Task<T> task) {
  return with_deadline(now() + limit, std::move(task));
}

/// Runs the task to its end even if the caller is cancelled meanwhile.
template <class T>
Task<T> uninterrupted(Task<T> task) {
  CancelScope shield;
  co_return co_await std::move(task).within(shield);
}

}  // namespace brisal_connector_core
