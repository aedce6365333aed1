// The threads behind `offload`. They start as they are needed, so that a step which blocks for
// long (a weight file's hash, a keyring prompt) never keeps a short one waiting.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "base/thread_sync.hpp"

namespace brisal_connector_core {

class WorkerPool {
 public:
  /// Finishes the steps that were submitted.
  ~WorkerPool();

  void submit(std::move_only_function<void()> step);

 private:
  static constexpr std::size_t max_threads = 16;

  void work();

  Mutex mutex_;
  ThreadCondition changed_;
  std::deque<std::move_only_function<void()>> steps_;
  std::size_t idle_ = 0;
  bool closing_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace brisal_connector_core
