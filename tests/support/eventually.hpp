// Waiting for something that another task, thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

#include "base/event_loop.hpp"
#include "base/sync.hpp"
#include "base/wait.hpp"

namespace brisal_connector_core {

/// Blocks until the condition holds. False after a time that only a real fault takes.
[[nodiscard]] bool eventually(auto condition) {
  using namespace std::chrono;
  const auto give_up = steady_clock::now() + 60s;
  while (!condition()) {
    if (steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

/// The same for a task, which keeps the event loop turning meanwhile.
Task<bool> comes_true(auto condition) {
  const Instant give_up = now() + 60s;
  while (!condition()) {
    if (now() > give_up) co_return false;
    co_await sleep_for(2ms);
  }
  co_return true;
}

/// Ends once the loop has run what was posted to it before, such as the lines of the request log.
inline Task<> after_posted_steps() {
  Event ran;
  EventLoop::current().mailbox().post([&ran] { ran.set(); });
  co_await ran.wait();
}

}  // namespace brisal_connector_core
