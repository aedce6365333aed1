// Waits on an atomic through a reference that does not name its type.
#include <atomic>

std::atomic<int> counter{0};

std::atomic<int>& shared_counter() { return counter; }

int main() {
  auto& held = shared_counter();
  held.wait(1);
}
