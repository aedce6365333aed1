#include "platform/system.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "base/text.hpp"
#include "platform/linux/posix.hpp"
#include "platform/process.hpp"

namespace brisal_connector_core {
namespace {

/// Relative entries of `PATH` are passed over: they would name whatever folder we were started in.
std::optional<Path> find_ollama() {
  const std::string search_path = environment_variable("PATH").value_or("");
  for (const std::string_view folder : split(search_path, ':')) {
    Path program = Path(folder) / "ollama";
    std::error_code ignored;
    if (is_absolute_path(program) && std::filesystem::is_regular_file(program, ignored) &&
        ::access(program.c_str(), X_OK) == 0) {
      return program;
    }
  }
  return std::nullopt;
}

}  // namespace

constinit const std::string_view os_name = "linux";
constinit const std::string_view tunnel_program_name = "cloudflared";
constinit const std::string_view tunnel_lock_entry = "x86_64-unknown-linux-gnu";

std::vector<std::string> program_arguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

void use_binary_standard_streams() {}

std::optional<std::uint64_t> raise_open_file_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  // The soft limit stays as it is when the hard one is higher than the system allows.
  if (rlimit raised{limit.rlim_max, limit.rlim_max}; ::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
    rlim_t unset = 0;
    open_file_limit_at_start().compare_exchange_strong(unset, limit.rlim_cur);
    limit = raised;
  }
  return limit.rlim_cur;
}

void keep_freed_memory_for_reuse() {
  // Below the mapping threshold a block comes from the heap, whose top is given back only once
  // more than the trimming threshold lies free there. Setting either ends glibc's own guess at
  // them, which let the top go after every long prompt.
  constexpr int largest_heap_block = 1 << 20;
  constexpr int kept_free = 4 << 20;
  // NOLINTBEGIN(concurrency-mt-unsafe): glibc sets both under the allocator's own lock.
  ::mallopt(M_MMAP_THRESHOLD, largest_heap_block);
  ::mallopt(M_TRIM_THRESHOLD, kept_free);
  // NOLINTEND(concurrency-mt-unsafe)
}

std::optional<std::string> environment_variable(std::string_view name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program changes its environment.
  const char* value = std::getenv(std::string(name).c_str());
  if (!value || !is_valid_utf8(value)) return std::nullopt;
  return value;
}

std::optional<std::string> computer_name() {
  utsname system{};
  if (::uname(&system) < 0 || !is_valid_utf8(system.nodename)) return std::nullopt;
  return system.nodename;
}

std::string windows_version() {
  utsname system{};
  return ::uname(&system) < 0 ? "" : repair_utf8(system.release);
}

bool ollama_installed() { return find_ollama().has_value(); }

void launch_ollama_app() {
  if (const auto program = find_ollama()) std::ignore = start_detached({*program, {"serve"}});
}

}  // namespace brisal_connector_core
