// The event loop of the network thread, which runs every task, and its bridges to other threads.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

#include "base/sync.hpp"
#include "base/task.hpp"
#include "base/wait.hpp"

namespace boost::asio {
class io_context;  // NOLINT(readability-identifier-naming): Asio's name.
}

namespace brisal_connector_core {

/// Reaches an event loop from any thread. Once the loop is gone, what is posted is dropped.
class Mailbox {
 public:
  void post(std::move_only_function<void()> step) const;

 private:
  friend EventLoop;
  struct Address;
  std::shared_ptr<Address> address_;
};

/// Belongs to the thread that made it, and must outlive everything that waits on it.
class EventLoop {
 public:
  EventLoop();
  ~EventLoop();

  [[nodiscard]] static EventLoop& current();
  [[nodiscard]] Mailbox mailbox() const;
  /// For the rooms that own sockets and pipes.
  [[nodiscard]] boost::asio::io_context& io();

  /// Turns the loop until the task has ended, and gives its result.
  template <class T>
  T run(Task<T> task) {
    if constexpr (std::is_void_v<T>) {
      run_to_end(std::move(task));
    } else {
      std::optional<T> result;
      const auto keep_result = [&]() -> Task<> { result.emplace(co_await std::move(task)); };
      run_to_end(keep_result());
      // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the task has returned, or thrown.
      return std::move(*result);
    }
  }

  /// The mechanism behind `offload`.
  Task<> run_on_worker(std::function<void(std::stop_token)> work);

 private:
  friend Timer;
  friend Wait;
  struct State;

  void run_to_end(Task<> task);
  void schedule(Wait& wait);
  void schedule(Timer& timer, Instant deadline);
  void turn();
  void arm_alarm();
  void fire_due_timers();

  std::unique_ptr<State> state_;
};

/// Runs blocking work on a worker thread. Work that has begun is always awaited and its result
/// delivered, so it may capture by reference; a cancellation meanwhile strikes at the next wait.
template <std::invocable Work, class T = std::invoke_result_t<Work&>>
Task<T> offload(Work work) {
  EventLoop& loop = EventLoop::current();
  if constexpr (std::is_void_v<T>) {
    co_await loop.run_on_worker([&](const std::stop_token&) { work(); });
  } else {
    std::optional<T> result;
    co_await loop.run_on_worker([&](const std::stop_token&) { result.emplace(work()); });
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the work has returned, or thrown.
    co_return std::move(*result);
  }
}

/// For long work: a cancellation trips the token, and is thrown once the work has given up.
template <std::invocable<std::stop_token> Work,
          class T = std::invoke_result_t<Work&, std::stop_token>>
Task<T> offload(Work work) {
  std::optional<T> result;
  co_await EventLoop::current().run_on_worker(
      [&](const std::stop_token& stop) { result.emplace(work(stop)); });
  if ((co_await CurrentScope()).cancelled()) throw Cancelled();
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the work has returned, or thrown.
  co_return std::move(*result);
}

/// For work that grows with its input: a few kilobytes take less time than the trip to a worker.
template <std::invocable Work, class T = std::invoke_result_t<Work&>>
Task<T> offload_if_large(std::size_t input_bytes, Work work) {
  constexpr std::size_t large = 64 << 10;
  if (input_bytes < large) co_return work();
  co_return co_await offload(std::move(work));
}

/// Awaits an answer that comes through a callback, from any thread. `begin` is given the callback.
template <class T>
Task<T> await_callback(std::invocable<std::function<void(T)>> auto begin) {
  struct Answer {
    std::optional<T> value;
    Event given;
  };
  const auto answer = std::make_shared<Answer>();
  begin([weak = std::weak_ptr(answer), mailbox = EventLoop::current().mailbox()](T value) {
    mailbox.post([weak, value = std::move(value)]() mutable {
      if (const auto awaited = weak.lock()) {
        awaited->value.emplace(std::move(value));
        awaited->given.set();
      }
    });
  });
  co_await answer->given.wait();
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): `given` is set only after the value.
  co_return std::move(*answer->value);
}

}  // namespace brisal_connector_core
