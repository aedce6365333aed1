// Task, the coroutine type of the connector, and the scope through which one is cancelled.
//
// A task starts when it is awaited and runs on the thread of the event loop. Cancellation is
// thrown as `Cancelled` from the task's next wait, so destructors release what it holds.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

namespace brisal_connector_core {

/// Not a `std::exception`, so that the handlers at the edges let it pass.
struct Cancelled {};

class Wait;

/// The reach of one cancellation, over one task and whatever that task awaits. A scope with a
/// parent is cancelled along with it; scopes nest like the calls that make them.
class CancelScope {
 public:
  explicit CancelScope(CancelScope* parent = nullptr);
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;
  ~CancelScope();

  /// Ends the current wait inside the scope, and every later one.
  void cancel();
  [[nodiscard]] bool cancelled() const { return cancelled_; }

 private:
  friend Wait;

  CancelScope* parent_;
  CancelScope* child_ = nullptr;
  Wait* wait_ = nullptr;
  bool cancelled_;
};

namespace detail {

/// The memory of a task's frame. A thread keeps a few frames of each size for its next tasks.
[[nodiscard]] void* allocate_frame(std::size_t size);
void release_frame(void* frame, std::size_t size) noexcept;

struct PromiseBase {
  // The sized delete below is its match, which clang-tidy misses for a target without a sized
  // delete of its own.
  // NOLINTNEXTLINE(misc-new-delete-overloads,cert-dcl54-cpp)
  static void* operator new(std::size_t size) { return allocate_frame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept {
    release_frame(frame, size);
  }

  struct ResumeCaller : std::suspend_always {
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) const noexcept {
      return done.promise().caller;
    }
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  ResumeCaller final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }

  std::coroutine_handle<> caller;
  CancelScope* scope = nullptr;
  std::exception_ptr exception;
};

template <class T>
struct PromiseOf : PromiseBase {
  template <class Value = T>
    requires std::convertible_to<Value, T>
  void return_value(Value&& value) {
    result.emplace(std::forward<Value>(value));
  }
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): only a task that has returned is taken.
  T take() { return std::move(*result); }

  std::optional<T> result;
};

template <>
struct PromiseOf<void> : PromiseBase {
  void return_void() const {}
  void take() const {}
};

}  // namespace detail

/// A task keeps the references that it is given, and a coroutine lambda keeps its captures in the
/// lambda: both must outlive it. That is always so when it is awaited where it is made.
template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::PromiseOf<T> {
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }

  /// Makes the task answer to `scope` instead of the scope of its caller.
  Task within(CancelScope& scope) && {
    handle_.promise().scope = &scope;
    return std::move(*this);
  }

  bool await_ready() const noexcept { return false; }

  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> caller) noexcept {
    promise_type& promise = handle_.promise();
    promise.caller = caller;
    if (!promise.scope) promise.scope = caller.promise().scope;
    return handle_;
  }

  T await_resume() {
    promise_type& promise = handle_.promise();
    if (promise.exception) std::rethrow_exception(promise.exception);
    return promise.take();
  }

 private:
  using Handle = std::coroutine_handle<promise_type>;
  explicit Task(Handle handle) : handle_(handle) {}

  Handle handle_;
};

/// `co_await CurrentScope()` gives the scope of the running task, without suspending it.
class CurrentScope {
 public:
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> task) noexcept {
    scope_ = task.promise().scope;
    return false;
  }
  CancelScope& await_resume() const noexcept { return *scope_; }

 private:
  CancelScope* scope_ = nullptr;
};

}  // namespace brisal_connector_core
