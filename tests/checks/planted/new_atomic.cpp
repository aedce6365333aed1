// Waits on an atomic that it made with new.
#include <atomic>

int main() {
  auto* counter = new std::atomic<int>(0);
  counter->wait(1);
  delete counter;
}
