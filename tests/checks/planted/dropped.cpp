// Waits only in functions that nothing calls, which the link drops: one of this object, and one of
// an archive's member that the program takes for another function.
#include <condition_variable>
#include <mutex>

int hand_over();

std::mutex lock;
std::condition_variable changed;

void wait_for_nobody() {
  std::unique_lock held(lock);
  changed.wait(held);
}

int main() { return hand_over(); }
