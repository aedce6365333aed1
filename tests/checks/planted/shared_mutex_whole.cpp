// Takes a shared mutex whole, which the standard library builds on the thread library's
// read-write lock, whose writer waits on its condition variable.
#include <shared_mutex>

int main() {
  std::shared_mutex lock;
  lock.lock();
  lock.unlock();
}
