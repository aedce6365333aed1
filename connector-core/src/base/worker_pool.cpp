/*
 * Runs submitted steps on threads that are started on demand and then reused, all state being
 * guarded by `mutex_`.
 */
#include "base/worker_pool.hpp"

#include <utility>

namespace brisal_connector_core {

WorkerPool::~WorkerPool() {
  const Mutex::Lock lock(mutex_);
  // The threads are joined after this body, when `threads_`, declared last, is destroyed first,
  // while the lock and queue still exist.
  closing_ = true;
  changed_.notify_all();
}

void WorkerPool::submit(std::move_only_function<void()> step) {
  const Mutex::Lock lock(mutex_);
  // With two idle threads and one queued step, no thread is added.
  if (steps_.size() >= idle_ && threads_.size() < max_threads) {
    threads_.emplace_back([this] { work(); });
  }
  steps_.push_back(std::move(step));
  changed_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::move_only_function<void()> step;
    {
      Mutex::Lock lock(mutex_);
      ++idle_;
      changed_.wait(lock, [this] { return closing_ || !steps_.empty(); });
      --idle_;
      // Closing ends a thread only once the queue is empty.
      if (steps_.empty()) return;
      step = std::move(steps_.front());
      steps_.pop_front();
    }
    std::exchange(step, nullptr)();
  }
}

}  // namespace brisal_connector_core
