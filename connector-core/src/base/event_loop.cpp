#include "base/event_loop.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <stdexcept>

#include "base/guarded.hpp"
#include "base/log.hpp"
#include "base/scope_exit.hpp"
#include "base/task_group.hpp"
#include "base/thread_sync.hpp"
#include "base/worker_pool.hpp"

namespace brisal_connector_core {
namespace {

namespace asio = boost::asio;

/// Tasks that keep waking each other give way to the sockets after this many steps.
constexpr int max_resumes_per_turn = 64;

thread_local EventLoop* current_loop = nullptr;

/// One piece of offloaded work, shared between its task and its worker.
struct Job {
  void run(const std::function<void(std::stop_token)>& work) {
    try {
      work(stop.get_token());
    } catch (...) {
      failure = std::current_exception();
    }
    const Mutex::Lock lock(mutex);
    done = true;
    became_done.notify_all();
  }

  void block_until_done() {
    stop.request_stop();
    Mutex::Lock lock(mutex);
    became_done.wait(lock, [this] { return done; });
  }

  std::stop_source stop;
  std::exception_ptr failure;
  Mutex mutex;
  ThreadCondition became_done;
  bool done = false;
  /// Set on the loop's thread, after `done`.
  Event reported;
};

}  // namespace

struct Mailbox::Address : Guarded<asio::io_context*> {
  using Guarded::Guarded;
};

void Mailbox::post(std::move_only_function<void()> step) const {
  if (!address_) return;
  if (const auto io = address_->lock(); *io) asio::post(**io, std::move(step));
}

struct EventLoop::State {
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> keep_running{io.get_executor()};
  Mailbox mailbox;
  Wait::List ready;
  /// Most tasks start a timer or two, and the places in the queue are used again.
  std::pmr::unsynchronized_pool_resource timer_places;
  Timer::Queue timers{&timer_places};
  asio::steady_timer alarm{io};
  Instant alarm_time = never;
  EventLoop* outer_loop = nullptr;
  WorkerPool workers;
};

EventLoop::EventLoop() : state_(std::make_unique<State>()) {
  state_->mailbox.address_ = std::make_shared<Mailbox::Address>(&state_->io);
  state_->outer_loop = std::exchange(current_loop, this);
}

EventLoop::~EventLoop() {
  *state_->mailbox.address_->lock() = nullptr;
  while (!state_->timers.empty()) state_->timers.begin()->second->stop();
  EventLoop* const outer = state_->outer_loop;
  state_.reset();
  current_loop = outer;
}

EventLoop& EventLoop::current() {
  if (!current_loop) throw std::logic_error("this thread has no event loop");
  return *current_loop;
}

Mailbox EventLoop::mailbox() const { return state_->mailbox; }

asio::io_context& EventLoop::io() { return state_->io; }

void EventLoop::run_to_end(Task<> task) {
  std::exception_ptr failure;
  const auto keep_failure = [&]() -> Task<> {
    try {
      co_await std::move(task);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  TaskGroup main;
  main.spawn("main", keep_failure());
  while (!main.empty()) {
    try {
      turn();
    } catch (const std::exception& error) {
      log_error("runtime", "callback failed", {{"error", error.what()}});
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void EventLoop::turn() {
  Wait::List& ready = state_->ready;
  if (ready.empty()) {
    arm_alarm();
    state_->io.run_one();
  }
  for (int resumes = 0; resumes < max_resumes_per_turn && !ready.empty(); ++resumes) {
    const std::coroutine_handle<> task = ready.front().task_;
    ready.pop_front();
    task.resume();
  }
  if (!ready.empty()) {
    arm_alarm();
    state_->io.poll();
  }
}

void EventLoop::schedule(Wait& wait) { state_->ready.push_back(wait); }

void EventLoop::schedule(Timer& timer, Instant deadline) {
  timer.place_ = state_->timers.emplace(deadline, &timer);
  timer.queue_ = &state_->timers;
}

// Most timers are stopped before they are due. Setting the alarm only before the loop sleeps, and
// only ever earlier, spares them the system call; an alarm that rings for nothing does no harm.
void EventLoop::arm_alarm() {
  if (state_->timers.empty() || state_->timers.begin()->first >= state_->alarm_time) return;
  state_->alarm_time = state_->timers.begin()->first;
  state_->alarm.expires_at(state_->alarm_time);
  state_->alarm.async_wait([this](const boost::system::error_code& replaced) {
    if (!replaced) fire_due_timers();
  });
}

void EventLoop::fire_due_timers() {
  state_->alarm_time = never;
  Timer::Queue& timers = state_->timers;
  for (const Instant time = now(); !timers.empty() && timers.begin()->first <= time;) {
    Timer& timer = *timers.begin()->second;
    timer.stop();
    std::exchange(timer.callback_, nullptr)();
  }
}

Task<> EventLoop::run_on_worker(std::function<void(std::stop_token)> work) {
  CancelScope& scope = co_await CurrentScope();
  if (scope.cancelled()) throw Cancelled();

  const auto job = std::make_shared<Job>();
  state_->workers.submit([job, &work, loop = mailbox()] {
    job->run(work);
    loop.post([job] { job->reported.set(); });
  });
  // The work refers to the frames of this task, which must not go before it even if dropped.
  const ScopeExit outlast_work([&] { job->block_until_done(); });
  try {
    co_await job->reported.wait();
  } catch (const Cancelled&) {
    job->stop.request_stop();
  }
  co_await uninterrupted(job->reported.wait());
  // The failure is taken out of the job, which the worker may be the last to drop, so that the
  // exception is freed on the thread that handles it. Freeing it on the worker would be safe too,
  // but the order is kept inside the C++ runtime, where ThreadSanitizer cannot see it.
  if (job->failure) std::rethrow_exception(std::exchange(job->failure, nullptr));
}

}  // namespace brisal_connector_core
