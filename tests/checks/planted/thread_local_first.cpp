// Touches thread-local storage on its own thread and on another, whose key the program creates
// before main begins; run, it exits with 0 only if that key was there already when the
// constructors of its statics ran.
#include <pthread.h>

#include <thread>

namespace {

// The thread library numbers its keys from 0, and the storage's key is the program's first.
bool key_is_there() { return pthread_getspecific(0) != nullptr; }

struct Start {
  bool key_was_there = key_is_there();
};
const Start start;

thread_local int touches = 0;

}  // namespace

int main() {
  if (!start.key_was_there) return 1;
  std::thread worker([] { ++touches; });
  worker.join();
  return ++touches == 1 ? 0 : 2;
}
