// Counts every allocation of the process, for the benchmark's own build of the driver. The C
// library's allocator stays the one that does the work; these functions only count what passes
// through them, libraries' allocations and the C++ runtime's alike.
//
// With BRISAL_COUNT_ALLOCATIONS naming a path, it listens there on a Unix socket, and tells each
// caller "ALLOCATIONS BYTES\n", the totals since the start.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>

extern "C" {
void* __libc_malloc(std::size_t size);                     // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(std::size_t count, std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* block, std::size_t size);       // NOLINT(bugprone-reserved-identifier)
void* __libc_memalign(std::size_t alignment,
                      std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void __libc_free(void* block);            // NOLINT(bugprone-reserved-identifier)
}

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> bytes{0};

void count(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  bytes.fetch_add(size, std::memory_order_relaxed);
}

void require(bool succeeded) {
  if (!succeeded) std::abort();
}

/// Allocates nothing, so that telling the totals changes none of them.
[[noreturn]] void tell_totals(int listener) {
  for (;;) {
    const int caller = accept(listener, nullptr, nullptr);
    require(caller >= 0 || errno == EINTR);
    if (caller < 0) continue;
    char line[48];
    const int size = std::snprintf(line, sizeof line, "%llu %llu\n",
                                   static_cast<unsigned long long>(allocations.load()),
                                   static_cast<unsigned long long>(bytes.load()));
    std::ignore = send(caller, line, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    close(caller);
  }
}

const bool telling = [] {
  const char* path = std::getenv("BRISAL_COUNT_ALLOCATIONS");
  if (!path) return false;
  sockaddr_un address{.sun_family = AF_UNIX};
  require(std::strlen(path) < sizeof address.sun_path);
  std::strcpy(address.sun_path, path);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  require(listener >= 0 &&
          bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          listen(listener, 4) == 0);
  std::thread(tell_totals, listener).detach();
  return true;
}();

}  // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name): the C library's declarations.
extern "C" {

void* malloc(std::size_t size) {
  count(size);
  return __libc_malloc(size);
}

void* calloc(std::size_t count_of, std::size_t size) {
  count(count_of * size);
  return __libc_calloc(count_of, size);
}

void* realloc(void* block, std::size_t size) {
  count(size);
  return __libc_realloc(block, size);
}

void free(void* block) { __libc_free(block); }

void* memalign(std::size_t alignment, std::size_t size) {
  count(size);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  *block = memalign(alignment, size);
  return *block || size == 0 ? 0 : ENOMEM;
}

void* valloc(std::size_t size) { return memalign(sysconf(_SC_PAGESIZE), size); }

}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
