// An archive's member of which a program takes one function and drops the other, which waits.
#include <condition_variable>
#include <mutex>

std::mutex member_lock;
std::condition_variable member_changed;

int hand_over() { return 0; }

void wait_in_member() {
  std::unique_lock held(member_lock);
  member_changed.wait(held);
}
