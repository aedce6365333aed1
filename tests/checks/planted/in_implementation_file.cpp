// Lets a thread go through a function of an implementation file.
#include "let_go.ipp"

int main() {
  std::thread worker([] {});
  let_go(worker);
}
