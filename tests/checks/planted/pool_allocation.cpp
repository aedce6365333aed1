// Allocates from a pool of its own kind, whose virtual table is this object's and holds the shared
// pool's allocation, which takes its read-write lock.
#include <memory_resource>

namespace {
class Pool final : public std::pmr::synchronized_pool_resource {};
}  // namespace

int main() {
  Pool pool;
  std::pmr::memory_resource& resource = pool;
  resource.deallocate(resource.allocate(16), 16);
}
