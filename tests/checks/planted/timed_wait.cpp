// Waits on a condition variable for a time, named without its namespace.
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std;

int main() {
  mutex lock;
  condition_variable_any changed;
  unique_lock held(lock);
  changed.wait_for(held, chrono::milliseconds(1));
}
