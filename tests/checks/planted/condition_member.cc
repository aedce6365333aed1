// Waits on a condition variable, in a source of another name's kind.
#include <condition_variable>
#include <mutex>

std::mutex lock;
std::condition_variable changed;
bool done = true;

void wait_until_done() {
  std::unique_lock held(lock);
  changed.wait(held, [] { return done; });
}
