#include "base/worker_pool.hpp"

#include <utility>

namespace brisal_connector_core {

WorkerPool::~WorkerPool() {
  const std::scoped_lock lock(mutex_);
  closing_ = true;
  changed_.notify_all();
}

void WorkerPool::submit(std::move_only_function<void()> step) {
  const std::scoped_lock lock(mutex_);
  if (steps_.size() >= idle_ && threads_.size() < max_threads) {
    threads_.emplace_back([this] { work(); });
  }
  steps_.push_back(std::move(step));
  changed_.notify_one();
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    changed_.wait(lock, [this] { return closing_ || !steps_.empty(); });
    --idle_;
    if (steps_.empty()) return;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    lock.unlock();
    std::exchange(step, nullptr)();
    lock.lock();
  }
}

}  // namespace brisal_connector_core
