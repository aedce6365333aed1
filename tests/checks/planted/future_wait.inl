// Takes a value from another thread through a future, in an inline file that a source includes.
#include <future>

inline int handed_over() {
  auto value = std::async(std::launch::async, [] { return 1; });
  return value.get();
}
