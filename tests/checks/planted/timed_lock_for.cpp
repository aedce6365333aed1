// Tries for a while to take a timed shared mutex whole.
#include <chrono>
#include <shared_mutex>

int main() {
  std::shared_timed_mutex lock;
  if (lock.try_lock_for(std::chrono::milliseconds(1))) lock.unlock();
}
