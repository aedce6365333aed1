#include "platform/network.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brisal_connector_core {

void prepare_listener(std::uintptr_t socket) {
  const int on = 1;
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

std::optional<std::uintptr_t> duplicate_socket(std::uintptr_t socket) {
  const int twin = ::fcntl(static_cast<int>(socket), F_DUPFD_CLOEXEC, 0);
  if (twin < 0) return std::nullopt;
  return static_cast<std::uintptr_t>(twin);
}

void close_socket(std::uintptr_t socket) { ::close(static_cast<int>(socket)); }

bool is_open_socket(std::uintptr_t socket) {
  int type = 0;
  socklen_t size = sizeof type;
  return ::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_TYPE, &type, &size) == 0;
}

std::optional<std::string> configured_proxy(const Url&) { return std::nullopt; }

}  // namespace brisal_connector_core
