// The HTTP client, for services on this machine and on the internet. It keeps no cookies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.hpp"
#include "base/result.hpp"
#include "base/secret.hpp"
#include "base/task.hpp"
#include "http/headers.hpp"

namespace brisal_connector_core {

enum class HttpError {
  /// No connection was made, so the server has certainly seen nothing of the request.
  NotConnected,
  /// The connect limit or the request's time-out passed.
  Timeout,
  /// The exchange broke off, or the reply was not HTTP.
  Broken,
  /// The reply's body is longer than the caller accepts.
  TooLarge,
};

struct HttpClientOptions {
  Duration connect_timeout = 10s;
  /// How long an unused connection may be taken up again.
  Duration idle_timeout = 30s;
  bool use_system_proxy = false;
  bool https_only = false;
  /// With 0, a redirect is handed to the caller like any other reply.
  int max_redirects = 0;
  /// For requests that carry a credential: one that is sent on to another origin fails unsent.
  bool redirects_keep_origin = false;
};

struct HttpRequest {
  std::string method = "GET";
  std::string url = {};
  HttpHeaders headers = {};
  SecretText body = {};
  /// From the start until the body has been read.
  std::optional<Duration> timeout = {};
  /// IP addresses to connect to, in place of resolving the URL's host.
  std::vector<std::string> addresses = {};
  /// A GET takes a kept connection, and is sent again when that turns out to be dead. Any other
  /// request is never sent twice, so it gets a new connection unless speed is worth that risk.
  bool takes_kept_connection = false;
};

struct HttpResponseHead {
  std::uint16_t status = 0;
  HttpHeaders headers;

  [[nodiscard]] bool is_success() const { return status >= 200 && status < 300; }
};

struct HttpResponse : HttpResponseHead {
  SecretText body;
};

inline constexpr std::size_t unbounded_body = std::numeric_limits<std::size_t>::max();

class CurlMulti;

/// One request under way. Destroying it abandons the request and closes its connection. A read
/// of the head or of some bytes loses nothing when it is cancelled, so `with_deadline` can wrap it.
class HttpExchange {
 public:
  HttpExchange(HttpExchange&&) noexcept;
  HttpExchange& operator=(HttpExchange&&) noexcept;
  ~HttpExchange();

  Task<Result<HttpResponseHead, HttpError>> head();
  /// All of the body that has arrived since the last call, valid until the next; empty at its
  /// end. The server is held back while nobody reads.
  Task<Result<std::string_view, HttpError>> read_some();
  Task<Result<SecretText, HttpError>> read_all(std::size_t max_bytes);
  /// Tells a time-out while connecting from one that the server may have acted before.
  [[nodiscard]] bool began_sending() const;

  /// What carries the request, libcurl or a loopback connection of our own.
  class Transfer;

 private:
  friend class HttpClient;
  friend class LoopbackClient;
  explicit HttpExchange(std::shared_ptr<Transfer> transfer);

  std::shared_ptr<Transfer> transfer_;
};

/// Made and used on the event loop. Copies share one pool of connections.
class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options);

  [[nodiscard]] HttpExchange start(HttpRequest request) const;
  /// Sends the request and reads the whole reply, whatever its status.
  Task<Result<HttpResponse, HttpError>> fetch(HttpRequest request,
                                              std::size_t max_body_bytes) const;

 private:
  HttpClientOptions options_;
  std::shared_ptr<CurlMulti> multi_;
};

/// The client for servers on this machine: no proxy, no redirects, three seconds to connect.
[[nodiscard]] HttpClient build_loopback_client();

}  // namespace brisal_connector_core
