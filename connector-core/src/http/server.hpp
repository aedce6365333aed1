// An HTTP/1 server on the IPv4 loopback address, with one handler for every request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/clock.hpp"
#include "base/result.hpp"
#include "base/secret.hpp"
#include "base/task.hpp"
#include "http/headers.hpp"

namespace brisal_connector_core {

enum class BodyError { TooLarge, Malformed };

struct RequestHead {
  std::string method;
  /// As sent, without decoding and without the query; "/" when empty.
  std::string path;
  bool has_query = false;
  /// Whom the request is meant for, as sent: the authority of a target that is a whole URL, which
  /// stands in place of the Host field, or else that field. A head with two is refused, and so is
  /// one of HTTP/1.1 with none.
  std::string authority;
  HttpHeaders headers;
};

/// A request whose head has arrived. Its body stays unread until the handler asks for it.
class IncomingRequest {
 public:
  [[nodiscard]] virtual const RequestHead& head() const = 0;
  /// A declared length above the limit is refused at once. The deadline is the caller's to set.
  virtual Task<Result<SecretText, BodyError>> read_body(std::size_t max_bytes) = 0;
  /// Tells the server that the handler knows whose the connection is, for as long as it lasts.
  virtual void mark_caller_known() = 0;

 protected:
  ~IncomingRequest() = default;
};

/// The body of a reply that is sent while it is being made.
class ReplyStream {
 public:
  /// Waits only while the caller is not taking what was sent before. If that wait is cancelled,
  /// the reply is broken off.
  virtual Task<> write(std::string_view bytes) = 0;

 protected:
  ~ReplyStream() = default;
};

struct HttpReply {
  std::uint16_t status = 200;
  HttpHeaders headers = {};
  std::string body = {};
  /// When set, it writes the body once the head has gone out. It lives until its task has ended.
  std::move_only_function<Task<>(ReplyStream&)> stream = {};
};

/// Cancelled, like the task of a streamed reply, as soon as the caller disconnects.
using HttpHandler = std::function<Task<HttpReply>(IncomingRequest&)>;

struct HttpServerLimits {
  Duration head_timeout = 30s;
  /// Longer than the tunnel client keeps an unused connection, so that it is the one to close.
  Duration idle_timeout = 120s;
  /// How long the rest of a finished reply may take to be accepted by the caller.
  Duration reply_timeout = 60s;
  /// Beyond this, the oldest connection whose caller the handler does not know is closed, whatever
  /// it is doing, and never one whose caller it knows; while it knows every caller, the newcomer is
  /// closed. Each may hold 64 KiB and more of what its caller sent ahead, so this also bounds the
  /// memory that a crowd takes.
  std::size_t max_connections = 512;
};

/// Destroying it closes the listener and every connection.
class HttpServer {
 public:
  /// Port 0 lets the system choose. `house_headers` go on every reply, after the handler's fields:
  /// also on those that the server makes itself, to a request whose head it cannot read and in
  /// place of a handler that failed.
  [[nodiscard]] static Result<HttpServer, std::error_code> listen(std::uint16_t port,
                                                                  HttpHandler handler,
                                                                  HttpServerLimits limits = {},
                                                                  HttpHeaders house_headers = {});
  HttpServer(HttpServer&&) noexcept;
  HttpServer& operator=(HttpServer&&) noexcept;
  ~HttpServer();

  [[nodiscard]] std::uint16_t port() const;
  /// Stops accepting, lets the requests in hand finish within `grace`, and cancels what is left.
  Task<> shutdown(Duration grace);

 private:
  class Listener;
  explicit HttpServer(std::unique_ptr<Listener> listener);

  std::unique_ptr<Listener> listener_;
};

}  // namespace brisal_connector_core
