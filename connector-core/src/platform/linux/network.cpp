#include "platform/network.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <ranges>
#include <set>

#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {
namespace {

// Each socket takes a line of about 150 bytes.
constexpr std::uint64_t max_socket_table_bytes = 64 << 20;
constexpr std::string_view listening_state = "0A";
constexpr int connect_wait_ms = 250;

/// What a descriptor of a socket that listens on 127.0.0.1 at `port` links to, for each such socket
/// in the kernel's table. A row reads "sl local remote state queues timer retransmits uid timeout
/// inode ...", with the address as the hexadecimal of its four bytes read as one native number.
std::set<std::string> loopback_listeners(std::string_view table, std::uint16_t port) {
  constexpr std::array<unsigned char, 4> loopback{127, 0, 0, 1};
  const std::string local =
      fmt::format("{:08X}:{:04X}", std::bit_cast<std::uint32_t>(loopback), port);
  std::set<std::string> sockets;
  for (const std::string_view row : split(table, '\n') | std::views::drop(1)) {
    std::vector<std::string_view> fields;
    for (const std::string_view field : split(row, ' ')) {
      if (!field.empty()) fields.push_back(field);
    }
    if (fields.size() > 9 && fields[1] == local && fields[3] == listening_state) {
      sockets.insert(fmt::format("socket:[{}]", fields[9]));
    }
  }
  return sockets;
}

}  // namespace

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

std::optional<bool> listens_on_loopback(std::uint32_t process_id, std::uint16_t port) {
  const auto table = read_capped("/proc/self/net/tcp", max_socket_table_bytes);
  if (!table) return std::nullopt;
  const std::set<std::string> sockets = loopback_listeners(*table, port);
  const auto descriptors = list_dir(fmt::format("/proc/{}/fd", process_id));
  if (!descriptors) return false;
  return std::ranges::any_of(*descriptors, [&](const Path& descriptor) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(descriptor, error).native();
    return sockets.contains(target);
  });
}

bool accepts_on_loopback(std::uint16_t port) {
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
  return ::poll(&connecting, 1, connect_wait_ms) == 1 &&
         ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

std::optional<std::string> configured_proxy(const Url&) { return std::nullopt; }

}  // namespace brisal_connector_core
