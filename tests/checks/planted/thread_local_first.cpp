// Touches thread-local storage on its own thread and on another, whose key the program has created
// before main began; run, it exits with 0 only if that key was there when main began.
#include <pthread.h>

#include <thread>

namespace {
thread_local int touches = 0;
}  // namespace

int main() {
  // The thread library numbers its keys from 0, and the storage's key is the program's first.
  if (pthread_getspecific(0) == nullptr) return 1;
  std::thread worker([] { ++touches; });
  worker.join();
  return ++touches == 1 ? 0 : 2;
}
