#include "http/server.hpp"

#include <fmt/format.h>

#include <optional>
#include <tuple>

#include <boost/asio/ip/tcp.hpp>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "base/scope_exit.hpp"
#include "base/task_group.hpp"
#include "base/text.hpp"
#include "http/caller.hpp"
#include "http/request_parser.hpp"
#include "platform/network.hpp"

namespace brisal_connector_core {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

constexpr int listen_backlog = 128;
constexpr Duration accept_retry_delay = 50ms;
/// Closing a socket with unread input resets it, and the caller may lose the reply with it.
constexpr Duration drain_time = 2s;
/// How long a shutdown waits for the requests that it had to cancel.
constexpr Duration unwind_time = 1s;

/// A connection, in the list of those open, the oldest first. Any whose caller the handler does
/// not know may be closed to make room, whatever it is doing; the others never are.
struct Connection : detail::SelfUnlinking {
  explicit Connection(CancelScope& parent) : scope(&parent) {}

  CancelScope scope;
  bool caller_known = false;
  /// Waiting for the caller's next request, which a shutdown does not wait for.
  bool between_requests = true;
  /// Its caller may have left replies unread, before or in the one that is being sent.
  bool closed_to_make_room = false;
};

/// One request on a connection, from its first byte to the last byte of its reply.
class Exchange final : IncomingRequest, ReplyStream {
 public:
  Exchange(Caller& caller, Connection& connection, const HttpServerLimits& limits,
           const HttpHeaders& house_headers)
      : caller_(caller), connection_(connection), limits_(limits), house_headers_(house_headers) {}

  Task<Result<void, ParseError>> read_head() {
    while (!parser_.has_head()) {
      if (const auto step = co_await parse_more(); !step) co_return step;
    }
    caller_.keep_watching();
    co_return {};
  }

  /// Nothing when the handler failed.
  Task<std::optional<HttpReply>> ask(const HttpHandler& handler) {
    try {
      co_return co_await handler(*this);
    } catch (const std::exception& error) {
      log_error("http", "request failed", {{"error", error.what()}});
    }
    co_return std::nullopt;
  }

  /// True when the connection can take another request.
  Task<bool> answer(HttpReply reply, bool may_keep_alive) {
    const bool keep_alive =
        may_keep_alive && parser_.is_done() && parser_.keep_alive() && !parser_.is_http_1_0();
    const std::string head_text = format_head(reply, keep_alive);
    const bool has_body = head().method != "HEAD";
    if (!co_await send_in_time({head_text, has_body ? reply.body : std::string_view()})) {
      co_return false;
    }
    if (reply.stream && has_body) {
      co_await reply.stream(*this);
      reply.stream = nullptr;
      if (caller_.is_torn()) co_return false;
      if (is_chunked() && !co_await send_in_time({"0\r\n\r\n"})) co_return false;
    }
    co_return keep_alive;
  }

 private:
  const RequestHead& head() const override { return parser_.head(); }

  void mark_caller_known() override { connection_.caller_known = true; }

  Task<Result<SecretText, BodyError>> read_body(std::size_t max_bytes) override {
    if (parser_.declared_length() > max_bytes) co_return fail(BodyError::TooLarge);
    if (equals_ignoring_ascii_case(head().headers.find("Expect").value_or(""), "100-continue")) {
      co_await caller_.send({"HTTP/1.1 100 Continue\r\n\r\n"});
    }
    parser_.body().reserve(parser_.declared_length().value_or(0));
    while (!parser_.is_done()) {
      if (!co_await parse_more()) co_return fail(BodyError::Malformed);
      if (parser_.body().size() > max_bytes) co_return fail(BodyError::TooLarge);
    }
    caller_.keep_watching();
    co_return std::move(parser_.body());
  }

  Task<> write(std::string_view bytes) override {
    if (bytes.empty()) co_return;
    if (!is_chunked()) co_return co_await caller_.send({bytes});
    std::array<char, 20> size_line{};
    char* const end = fmt::format_to(size_line.data(), "{:x}\r\n", bytes.size());
    co_await caller_.send({std::string_view(size_line.data(), end), bytes, "\r\n"});
  }

  Task<Result<void, ParseError>> parse_more() {
    const auto used = parser_.feed(caller_.received());
    if (!used) co_return fail(used);
    caller_.consume(*used);
    if (*used == 0 && !parser_.is_done()) co_await caller_.receive_more();
    co_return {};
  }

  Task<IfFinished<void>> send_in_time(std::array<std::string_view, 3> pieces) {
    return with_timeout(limits_.reply_timeout, caller_.send(pieces));
  }

  /// To an HTTP/1.0 caller, closing the connection marks the end of a stream.
  [[nodiscard]] bool is_chunked() const { return !parser_.is_http_1_0(); }

  [[nodiscard]] std::string format_head(const HttpReply& reply, bool keep_alive) const {
    std::string text = fmt::format("HTTP/1.1 {} {}\r\n", reply.status, reason_phrase(reply.status));
    const auto add = [&](std::string_view name, const auto& value) {
      fmt::format_to(std::back_inserter(text), "{}: {}\r\n", name, value);
    };
    for (const auto& [name, value] : reply.headers) add(name, value.view());
    for (const auto& [name, value] : house_headers_) add(name, value.view());
    if (!reply.stream) add("content-length", reply.body.size());
    if (reply.stream && is_chunked()) add("transfer-encoding", "chunked");
    if (!keep_alive) add("connection", "close");
    return text + "\r\n";
  }

  Caller& caller_;
  Connection& connection_;
  const HttpServerLimits& limits_;
  const HttpHeaders& house_headers_;
  RequestParser parser_;
};

}  // namespace

class HttpServer::Listener {
 public:
  Listener(tcp::acceptor acceptor, std::uint16_t port, HttpHandler handler, HttpServerLimits limits,
           HttpHeaders house_headers)
      : acceptor_(std::move(acceptor)),
        port_(port),
        handler_(std::move(handler)),
        limits_(limits),
        house_headers_(std::move(house_headers)) {
    tasks_.spawn("accept", accept_callers());
  }

  [[nodiscard]] std::uint16_t port() const { return port_; }

  Task<> shutdown(Duration grace) {
    error_code ignored;
    std::ignore = acceptor_.close(ignored);
    open_.remove_and_dispose_if([](const Connection& open) { return open.between_requests; },
                                [](Connection* idle) { idle->scope.cancel(); });
    if (!co_await tasks_.join(now() + grace)) co_await tasks_.stop(now() + unwind_time);
  }

 private:
  struct Acceptance {
    std::optional<tcp::socket> socket;
    Event ended;
  };

  Task<> accept_callers() {
    while (acceptor_.is_open()) {
      const auto acceptance = std::make_shared<Acceptance>();
      acceptor_.async_accept([acceptance](const error_code& error, tcp::socket socket) {
        if (!error) acceptance->socket = std::move(socket);
        acceptance->ended.set();
      });
      co_await acceptance->ended.wait();
      if (!acceptor_.is_open()) break;

      std::optional<tcp::socket>& socket = acceptance->socket;
      if (!socket) {
        // Most likely the program is out of descriptors.
        close_oldest_unknown();
        co_await sleep_for(accept_retry_delay);
      } else if (connections_ < limits_.max_connections || close_oldest_unknown()) {
        tasks_.spawn("connection", serve_connection(std::move(*socket)));
      }
      // Else the handler knows the caller of every connection, and the newcomer is closed with
      // `acceptance`.
    }
  }

  /// The newcomer is the last to go, so that it can show whose it is first. False when the handler
  /// knows every caller.
  bool close_oldest_unknown() {
    const auto oldest = std::ranges::find(open_, false, &Connection::caller_known);
    if (oldest == open_.end()) return false;
    oldest->closed_to_make_room = true;
    oldest->scope.cancel();
    open_.erase(oldest);
    return true;
  }

  Task<> serve_connection(tcp::socket socket) {
    ++connections_;
    const ScopeExit uncount([this] { --connections_; });
    Connection connection(co_await CurrentScope());
    open_.push_back(connection);
    const auto caller = std::make_shared<Caller>(std::move(socket), connection.scope);
    co_await until_cancelled(connection.scope, serve_requests(connection, *caller));
    if (connection.closed_to_make_room) caller->reset_on_close();
  }

  Task<> serve_requests(Connection& connection, Caller& caller) {
    for (Duration patience = limits_.head_timeout;; patience = limits_.idle_timeout) {
      if (!acceptor_.is_open()) co_return;
      connection.between_requests = true;
      if (caller.received().empty() && !co_await with_timeout(patience, caller.receive_more())) {
        co_return;
      }
      Exchange exchange(caller, connection, limits_, house_headers_);
      const auto head = co_await with_timeout(limits_.head_timeout, exchange.read_head());
      if (!head || connection.scope.cancelled()) co_return;

      connection.between_requests = false;
      std::optional<HttpReply> reply;
      if (!*head) {
        reply = own_reply(head->error() == ParseError::HeadTooLarge ? 431 : 400);
      } else if (reply = co_await exchange.ask(handler_); !reply) {
        reply = own_reply(500);
      }
      // Nothing behind a head that could not be read is taken for a request.
      if (!co_await exchange.answer(std::move(*reply), acceptor_.is_open() && *head)) break;
      // A caller who sends many requests ahead must not keep the others from their turn.
      if (!caller.received().empty()) co_await next_turn();
    }
    connection.between_requests = true;
    if (!caller.is_torn()) co_await with_timeout(drain_time, caller.drain());
  }

  [[nodiscard]] static HttpReply own_reply(std::uint16_t status) { return {.status = status}; }

  tcp::acceptor acceptor_;
  std::uint16_t port_;
  HttpHandler handler_;
  HttpServerLimits limits_;
  HttpHeaders house_headers_;
  /// Those that were closed to make room count until they have ended.
  std::size_t connections_ = 0;
  detail::LinkedList<Connection> open_;
  TaskGroup tasks_;
};

Result<HttpServer, std::error_code> HttpServer::listen(std::uint16_t port, HttpHandler handler,
                                                       HttpServerLimits limits,
                                                       HttpHeaders house_headers) {
  try {
    tcp::acceptor acceptor(EventLoop::current().io(), tcp::v4());
    prepare_listener(acceptor.native_handle());
    acceptor.bind({asio::ip::address_v4::loopback(), port});
    acceptor.listen(listen_backlog);
    const std::uint16_t bound = acceptor.local_endpoint().port();
    return HttpServer(std::make_unique<Listener>(std::move(acceptor), bound, std::move(handler),
                                                 limits, std::move(house_headers)));
  } catch (const boost::system::system_error& error) {
    return fail(std::error_code(error.code()));
  }
}

HttpServer::HttpServer(std::unique_ptr<Listener> listener) : listener_(std::move(listener)) {}
HttpServer::HttpServer(HttpServer&&) noexcept = default;
HttpServer& HttpServer::operator=(HttpServer&&) noexcept = default;
HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::port() const { return listener_->port(); }

Task<> HttpServer::shutdown(Duration grace) { return listener_->shutdown(grace); }

}  // namespace brisal_connector_core
