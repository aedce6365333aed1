// Waits only as the program may: it joins its thread, reads and writes an atomic without waiting
// on it, builds a function-local static, shares a pointer and sleeps.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Another program waits on an atomic of the same name.
std::atomic<int> first{0};

int once() {
  static const int value = first.load() + 1;
  return value;
}

}  // namespace

int main() {
  auto shared = std::make_shared<int>(1);
  std::thread worker([shared] { first.store(*shared + once()); });
  worker.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return first.load() == 2 ? 0 : 1;
}
