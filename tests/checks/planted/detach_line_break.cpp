// Lets a thread go with the call on a line of its own.
#include <thread>

int main() {
  std::thread worker([] {});
  // clang-format off
  worker.
      detach();
  // clang-format on
}
