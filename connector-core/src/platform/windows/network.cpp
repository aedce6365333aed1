#include "platform/network.hpp"

#include <winsock2.h>

#include <algorithm>
#include <optional>
#include <ranges>
#include <span>
#include <type_traits>
#include <vector>

#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/windows/win32.hpp"

// Need the declarations of <windows.h> before them.
#include <iphlpapi.h>
#include <winhttp.h>

namespace brisal_connector_core {
namespace {

constexpr int connect_wait_ms = 250;

std::string lower_text(const wchar_t* text) {
  return text ? ascii_lower(repair_from_wide(text)) : "";
}

/// An entry of the exception list: a host with "*" at either end, or "<local>" for plain names.
bool is_exception(std::string_view entry, std::string_view host) {
  if (entry == "<local>") return !host.contains('.');
  if (entry.starts_with('*')) return host.ends_with(entry.substr(1));
  if (entry.ends_with('*')) return host.starts_with(entry.substr(0, entry.size() - 1));
  return host == entry;
}

/// The rows of the system's table of TCP listeners of one address family, with their owners.
template <class Table>
std::optional<std::vector<std::remove_extent_t<decltype(Table::table)>>> listener_table(
    ULONG family) {
  // The table can grow between asking for its size and reading it.
  std::vector<std::byte> table;
  ULONG size = 0;
  DWORD status = ERROR_INSUFFICIENT_BUFFER;
  while (status == ERROR_INSUFFICIENT_BUFFER) {
    table.resize(size);
    status =
        GetExtendedTcpTable(table.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
  }
  if (status != NO_ERROR) return std::nullopt;
  const auto& listeners = *reinterpret_cast<const Table*>(table.data());
  const std::span rows(listeners.table, listeners.dwNumEntries);
  return std::vector(rows.begin(), rows.end());
}

}  // namespace

void prepare_listener(std::uintptr_t socket) {
  const BOOL on = TRUE;
  setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
             sizeof on);
}

std::optional<std::uintptr_t> duplicate_socket(std::uintptr_t socket) {
  WSAPROTOCOL_INFOW original{};
  if (WSADuplicateSocketW(socket, GetCurrentProcessId(), &original) != 0) return std::nullopt;
  const SOCKET twin = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO,
                                 &original, 0, WSA_FLAG_OVERLAPPED);
  if (twin == INVALID_SOCKET) return std::nullopt;
  return twin;
}

void close_socket(std::uintptr_t socket) { closesocket(socket); }

bool is_open_socket(std::uintptr_t socket) {
  int type = 0;
  int size = sizeof type;
  return getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size) == 0;
}

std::optional<ListeningAddress> listening_address(std::uint32_t process_id, std::uint16_t port) {
  // Wine names no owner: every row says process 0. It looks for them all the same, through every
  // handle of its processes for each socket in the table, which takes seconds when many sockets are
  // open, and meanwhile every other network request under Wine waits.
  static const bool under_wine = [] {
    const HMODULE system = GetModuleHandleW(L"ntdll.dll");
    return system != nullptr && GetProcAddress(system, "wine_get_version") != nullptr;
  }();
  if (under_wine) return std::nullopt;
  const auto listeners = listener_table<MIB_TCPTABLE_OWNER_PID>(AF_INET);
  if (!listeners) return std::nullopt;
  const auto ours = [&](const auto& row) {
    return row.dwOwningPid == process_id && ntohs(static_cast<u_short>(row.dwLocalPort)) == port;
  };
  ListeningAddress seen = ListeningAddress::None;
  for (const MIB_TCPROW_OWNER_PID& row : *listeners | std::views::filter(ours)) {
    if (row.dwLocalAddr == htonl(INADDR_LOOPBACK)) return ListeningAddress::Loopback;
    seen = ListeningAddress::Other;
  }
  // A system without IPv6 has no such table.
  const auto listeners6 = listener_table<MIB_TCP6TABLE_OWNER_PID>(AF_INET6);
  if (listeners6 && std::ranges::any_of(*listeners6, ours)) seen = ListeningAddress::Other;
  return seen;
}

bool accepts_on_loopback(std::uint16_t port) {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return false;
  const ScopeExit close([socket] { closesocket(socket); });
  // Windows answers a refused connection on loopback only after retrying for two seconds.
  u_long non_blocking = 1;
  if (ioctlsocket(socket, FIONBIO, &non_blocking) != 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return true;
  }
  if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
  WSAPOLLFD connecting{.fd = socket, .events = POLLWRNORM, .revents = 0};
  int error = 0;
  int size = sizeof error;
  return WSAPoll(&connecting, 1, connect_wait_ms) == 1 &&
         getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 &&
         error == 0;
}

std::optional<std::string> configured_proxy(const Url& url) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
  if (url.is_loopback() || !WinHttpGetIEProxyConfigForCurrentUser(&settings)) return std::nullopt;
  const ScopeExit release([&] {
    for (wchar_t* text :
         {settings.lpszAutoConfigUrl, settings.lpszProxy, settings.lpszProxyBypass}) {
      GlobalFree(text);
    }
  });

  const std::string exceptions = lower_text(settings.lpszProxyBypass);
  const auto covers_host = [&](std::string_view entry) {
    return is_exception(trim(entry), url.host());
  };
  if (std::ranges::any_of(split(exceptions, ';'), covers_host)) return std::nullopt;

  // Either one server for everything, or a list such as "http=a:80;https=b:80".
  const std::string servers = lower_text(settings.lpszProxy);
  for (const std::string_view entry : split(servers, ';')) {
    const auto sides = split(trim(entry), '=');
    const bool applies = sides.size() == 1 || sides.front() == url.scheme();
    if (applies && !sides.back().empty()) return std::string(sides.back());
  }
  return std::nullopt;
}

}  // namespace brisal_connector_core
