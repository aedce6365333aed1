// Lets a thread go through a macro that spells the call.
#include <thread>

#define CALL(object, member) object.member()

int main() {
  std::thread worker([] {});
  CALL(worker, detach);
}
