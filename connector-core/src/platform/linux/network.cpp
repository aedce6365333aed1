#include "platform/network.hpp"

#include <sys/socket.h>

namespace brisal_connector_core {

void prepare_listener(std::uintptr_t socket) {
  const int on = 1;
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

std::optional<std::string> configured_proxy(const Url&) { return std::nullopt; }

}  // namespace brisal_connector_core
