/*
 * Answers questions about sockets from what the kernel reports. To learn where a process listens,
 * `listening_address` has `add_listeners` collect the listening sockets at a port from the
 * kernel's TCP tables, keyed by the link text that a descriptor of such a socket has, then looks
 * up each descriptor of the process among them. `accepts_on_loopback` instead tries a real
 * connection, whoever may be listening. The remaining functions are thin wrappers over single
 * system calls.
 */
#include "platform/network.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <filesystem>
#include <map>
#include <ranges>

#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {
namespace {

// Each socket takes a line of about 150 bytes.
constexpr std::uint64_t max_socket_table_bytes = 64 << 20;
constexpr std::string_view listening_state = "0A";
constexpr int connect_wait_ms = 250;

/// Adds what a descriptor of each socket that listens at `port` in one of the kernel's tables links
/// to, and on which address. A row reads "sl local remote state queues timer retransmits uid
/// timeout inode ...", with the address as the hexadecimal of its bytes, each four of them read as
/// one native number.
void add_listeners(std::string_view table, std::uint16_t port,
                   std::map<std::string, ListeningAddress>& sockets) {
  constexpr std::array<unsigned char, 4> loopback{127, 0, 0, 1};
  const std::string on_loopback =
      fmt::format("{:08X}:{:04X}", std::bit_cast<std::uint32_t>(loopback), port);
  const std::string at_port = fmt::format(":{:04X}", port);
  for (const std::string_view row : split(table, '\n') | std::views::drop(1)) {
    std::vector<std::string_view> fields;
    // Columns are padded with runs of spaces, whose empty pieces would shift the field numbers.
    for (const std::string_view field : split(row, ' ')) {
      if (!field.empty()) fields.push_back(field);
    }
    if (fields.size() > 9 && fields[1].ends_with(at_port) && fields[3] == listening_state) {
      sockets[fmt::format("socket:[{}]", fields[9])] =
          fields[1] == on_loopback ? ListeningAddress::Loopback : ListeningAddress::Other;
    }
  }
}

}  // namespace

void prepare_listener(std::uintptr_t socket) {
  // On Linux this option permits binding while old connections linger in TIME_WAIT, but not while
  // another socket listens on the port.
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
  // Fails for a closed descriptor, and for a number that now belongs to something other than a
  // socket.
  return ::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_TYPE, &type, &size) == 0;
}

std::optional<ListeningAddress> listening_address(std::uint32_t process_id, std::uint16_t port) {
  const auto table = read_capped("/proc/self/net/tcp", max_socket_table_bytes);
  if (!table) return std::nullopt;
  std::map<std::string, ListeningAddress> sockets;
  add_listeners(*table, port, sockets);
  // A system without IPv6 has no such table.
  if (const auto table6 = read_capped("/proc/self/net/tcp6", max_socket_table_bytes)) {
    add_listeners(*table6, port, sockets);
  }
  const auto descriptors = list_dir(fmt::format("/proc/{}/fd", process_id));
  // A process whose descriptors cannot be listed counts as not listening, while an unreadable IPv4
  // table gives no answer.
  if (!descriptors) return ListeningAddress::None;
  ListeningAddress seen = ListeningAddress::None;
  for (const Path& descriptor : *descriptors) {
    std::error_code error;
    // For a descriptor closed since the listing, or one that is no link, this yields an empty
    // path, which matches no key.
    const auto socket = sockets.find(std::filesystem::read_symlink(descriptor, error).native());
    if (socket == sockets.end()) continue;
    if (socket->second == ListeningAddress::Loopback) return ListeningAddress::Loopback;
    // The search goes on, because a later descriptor may still be the one on 127.0.0.1.
    seen = ListeningAddress::Other;
  }
  return seen;
}

bool accepts_on_loopback(std::uint16_t port) {
  // Non-blocking, so that the wait is bounded by `poll` and not by the kernel's own connection
  // timeout.
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const ScopeExit close([socket] { ::close(socket); });
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return true;
  }
  if (errno != EINPROGRESS) return false;
  pollfd connecting{.fd = socket, .events = POLLOUT, .revents = 0};
  int error = 0;
  socklen_t size = sizeof error;
  // A refused connection also wakes `poll`, so SO_ERROR has to tell success from failure.
  return ::poll(&connecting, 1, connect_wait_ms) == 1 &&
         ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

std::optional<std::string> configured_proxy(const Url&) { return std::nullopt; }

}  // namespace brisal_connector_core
