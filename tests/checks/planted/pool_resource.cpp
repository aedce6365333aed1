// Allocates from a pool that threads share: its constructor creates a key of the thread library.
#include <memory_resource>

int main() {
  std::pmr::synchronized_pool_resource pool;
  pool.deallocate(pool.allocate(16), 16);
}
