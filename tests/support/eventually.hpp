// Waiting for something that another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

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

}  // namespace brisal_connector_core
