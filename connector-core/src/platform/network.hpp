// Where the systems differ about sockets and proxies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/url.hpp"

namespace brisal_connector_core {

/// Before binding: no other program may share the port, and a restart may take it again at once.
void prepare_listener(std::uintptr_t socket);

/// A second handle for the same socket, which stays open until both are closed.
std::optional<std::uintptr_t> duplicate_socket(std::uintptr_t socket);
void close_socket(std::uintptr_t socket);
/// For a handle that another owner may have closed.
bool is_open_socket(std::uintptr_t socket);

enum class ListeningAddress {
  /// 127.0.0.1, whatever other address the same port is taken on too.
  Loopback,
  /// Only others, such as 0.0.0.0, [::], [::1] or 127.0.0.2.
  Other,
  None,
};
/// Where the process with this id listens at `port`. Nothing when the system does not name who
/// listens there, as Wine does not.
std::optional<ListeningAddress> listening_address(std::uint32_t process_id, std::uint16_t port);
/// Whether any program takes connections on 127.0.0.1 at `port`. One is opened and closed, with
/// nothing sent, and given a quarter of a second.
bool accepts_on_loopback(std::uint16_t port);

/// The proxy that the user's system settings give for this address. The usual environment
/// variables are not meant: the HTTP client reads those by itself.
std::optional<std::string> configured_proxy(const Url& url);

}  // namespace brisal_connector_core
