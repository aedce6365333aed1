#include "http/loopback_client.hpp"

#include <fmt/format.h>

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <deque>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "base/event_loop.hpp"
#include "base/text.hpp"
#include "base/url.hpp"
#include "base/wait.hpp"
#include "http/request_parser.hpp"
#include "http/transfer.hpp"

namespace brisal_connector_core {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::beast::error_code;
using boost::beast::string_view;

constexpr std::size_t max_kept_connections = 4;
constexpr Duration idle_timeout = 30s;
/// How long a kept connection waits before it is watched for a close.
constexpr Duration watch_after = 100ms;
constexpr std::size_t landing_bytes = std::size_t{64} * 1024;

/// Where a loopback origin points, and what goes into the head of each request to it.
struct Server {
  tcp::endpoint endpoint;
  std::string authority;
  /// The origin's path without its trailing slash, which every target follows.
  std::string base_path;
};

std::optional<Server> loopback_server(std::string_view origin) {
  const auto url = Url::parse(origin);
  if (!url || url->scheme() != "http" || url->has_credentials() || url->query() ||
      url->fragment()) {
    return std::nullopt;
  }
  std::string_view host = url->host();
  if (url->host_kind() == HostKind::Ipv6) host = host.substr(1, host.size() - 2);
  error_code error;
  const auto address = asio::ip::make_address(host, error);
  if (error || !address.is_loopback()) return std::nullopt;
  std::string_view path = url->path();
  path.remove_suffix(path.ends_with('/') ? 1 : 0);
  return Server{{address, url->port().value_or(80)}, url->authority(), std::string(path)};
}

bool breaks_its_line(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

/// A server may close a kept connection between two requests without having said so.
bool is_still_open(tcp::socket& socket) {
  char byte = 0;
  error_code error;
  std::ignore = socket.receive(asio::buffer(&byte, 1), tcp::socket::message_peek, error);
  // Anything that it sent unasked would be read as the start of the next reply.
  return error == asio::error::would_block;
}

/// Beast's strict reader of a reply, stricter still where a reply could be read two ways.
class ReplyParser final : public http::basic_parser<false> {
 public:
  /// The body goes to `body` as it arrives.
  explicit ReplyParser(SecretText& body) : body_(&body) {
    header_limit(max_head_bytes);
    body_limit(std::numeric_limits<std::uint64_t>::max());
    eager(true);
  }

  HttpResponseHead head;

 private:
  void on_response_impl(int status, string_view, int, error_code&) override {
    head.status = static_cast<std::uint16_t>(status);
  }

  void on_field_impl(http::field field, string_view name, string_view value,
                     error_code& error) override {
    if (++fields_ > max_head_fields) error = http::error::header_limit;
    // Asked for no coding, the server may use chunks and nothing else.
    if (field == http::field::transfer_encoding && !equals_ignoring_ascii_case(value, "chunked")) {
      error = http::error::bad_transfer_encoding;
    }
    if (!is_header_done()) head.headers.add(name, std::string_view(value));
  }

  std::size_t on_body_impl(string_view bytes, error_code&) override {
    body_->append(bytes);
    return bytes.size();
  }

  std::size_t on_chunk_body_impl(std::uint64_t, string_view bytes, error_code& error) override {
    return on_body_impl(bytes, error);
  }

  void on_request_impl(http::verb, string_view, string_view, int, error_code&) override {}
  void on_header_impl(error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  void on_finish_impl(error_code&) override {}

  SecretText* body_;
  std::size_t fields_ = 0;
};

}  // namespace

/// The connections that wait for the next request, the one used last first.
class LoopbackPool : public std::enable_shared_from_this<LoopbackPool> {
 public:
  using Socket = std::unique_ptr<tcp::socket>;

  LoopbackPool(std::string_view origin, Duration connect_timeout)
      : connect_timeout(connect_timeout), server_(loopback_server(origin)) {}

  /// Nothing when the origin is not one on this machine.
  [[nodiscard]] const Server* server() const { return server_ ? &*server_ : nullptr; }

  /// Where each read lands before it is parsed; wiped after it.
  std::span<char> landing() {
    if (landing_.empty()) landing_.resize(landing_bytes);
    return {landing_.data(), landing_.size()};
  }

  /// A kept connection, unless the server has closed each of them.
  Socket take() {
    while (!kept_.empty()) {
      Kept kept = std::move(kept_.back());
      kept_.pop_back();
      error_code ignored;
      if (kept.watched) std::ignore = kept.socket->cancel(ignored);
      // Its close may have arrived since the loop last looked.
      if (is_still_open(*kept.socket)) return std::move(kept.socket);
    }
    return nullptr;
  }

  void keep(Socket socket) {
    if (kept_.size() == max_kept_connections) kept_.pop_front();
    kept_.emplace_back(std::move(socket), now(), ++last_number_);
    tend_kept();
  }

  const Duration connect_timeout;

 private:
  struct Kept {
    Socket socket;
    Instant since;
    std::uint64_t number;
    bool watched = false;
  };

  /// Closes the connections idle for too long, and watches those that have waited a while. One
  /// taken again at once, as under load, is not watched: the look before its reuse is enough.
  void tend_kept() {
    const Instant at = now();
    std::erase_if(kept_, [&](const Kept& kept) { return kept.since <= at - idle_timeout; });
    for (Kept& kept : kept_) {
      if (!kept.watched && kept.since <= at - watch_after) watch(kept);
    }
    if (kept_.empty()) return;
    Instant next = kept_.front().since + idle_timeout;
    if (const auto unwatched = std::ranges::find(kept_, false, &Kept::watched);
        unwatched != kept_.end()) {
      next = std::min(next, unwatched->since + watch_after);
    }
    tending_.start(next, [this] { tend_kept(); });
  }

  /// A server that closes it makes it readable, and so does one that sends what nobody asked for.
  void watch(Kept& kept) {
    kept.watched = true;
    kept.socket->async_wait(tcp::socket::wait_read, [weak = weak_from_this(), number = kept.number](
                                                        const error_code& error) {
      const auto self = weak.lock();
      if (!self || error == asio::error::operation_aborted) return;
      std::erase_if(self->kept_, [number](const Kept& each) { return each.number == number; });
    });
  }

  const std::optional<Server> server_;
  std::deque<Kept> kept_;
  std::uint64_t last_number_ = 0;
  Timer tending_;
  SecretText landing_;
};

namespace {

/// Moves on in callbacks from the event loop, so that a wait for the head or for some of the body
/// can be cancelled without losing anything, and the request goes on meanwhile.
class LoopbackTransfer final : public HttpExchange::Transfer,
                               public std::enable_shared_from_this<LoopbackTransfer> {
 public:
  /// Without a server, or without a head, the request fails unsent.
  LoopbackTransfer(std::shared_ptr<LoopbackPool> pool, std::string head, SecretText body,
                   Instant deadline, bool may_resend)
      : pool_(std::move(pool)),
        server_(pool_->server()),
        head_text_(std::move(head)),
        body_(std::move(body)),
        deadline_(deadline),
        may_resend_(may_resend) {}

  void begin() {
    if (!server_ || head_text_.empty()) {
      give_up(HttpError::NotConnected);
    } else if (LoopbackPool::Socket kept = pool_->take()) {
      use(std::move(kept), true);
      send();
    } else {
      connect();
    }
  }

  Task<Result<HttpResponseHead, HttpError>> head() override {
    while (!parser_.is_header_done()) {
      if (error_) co_return fail(*error_);
      if (!co_await changed_.wait(deadline_)) give_up(HttpError::Timeout);
    }
    co_return parser_.head;
  }

  Task<Result<std::string_view, HttpError>> read_some() override {
    handed_out_.clear();
    while (unread_.empty() && !parser_.is_done()) {
      if (error_) co_return fail(*error_);
      if (!co_await changed_.wait(deadline_)) give_up(HttpError::Timeout);
    }
    handed_out_.swap(unread_);
    if (std::exchange(paused_, false) && socket_) receive();
    co_return handed_out_.view();
  }

  [[nodiscard]] bool began_sending() const override { return began_sending_; }

 private:
  enum class Readiness { Readable, Writable };

  void use(LoopbackPool::Socket socket, bool kept) {
    socket_ = std::move(socket);
    ++generation_;
    kept_ = kept;
    awaiting_ = {};
  }

  void connect() {
    auto socket = std::make_unique<tcp::socket>(EventLoop::current().io());
    error_code error;
    std::ignore = socket->open(server_->endpoint.protocol(), error);
    if (!error) std::ignore = socket->non_blocking(true, error);
    if (error) {
      give_up(HttpError::NotConnected);
      return;
    }
    // Without it a reply waits a little longer, and the connection serves all the same.
    std::ignore = socket->set_option(tcp::no_delay(true), error);
    use(std::move(socket), false);

    connecting_.start(std::min(deadline_, now() + pool_->connect_timeout),
                      [this] { give_up(HttpError::Timeout); });
    socket_->async_connect(server_->endpoint, [weak = weak_from_this(), generation = generation_](
                                                  const error_code& refused) {
      const auto self = weak.lock();
      if (!self || self->generation_ != generation || self->error_) return;
      self->connecting_.stop();
      if (refused) {
        self->give_up(HttpError::NotConnected);
      } else {
        self->send();
      }
    });
  }

  /// The head and the body go out together, in as few packets as they fit.
  void send() {
    while (sent_ < head_text_.size() + body_.size()) {
      error_code error;
      const std::size_t sent = socket_->write_some(unsent(), error);
      if (error == asio::error::would_block) {
        await(Readiness::Writable);
        return;
      }
      if (error) {
        break_off();
        return;
      }
      sent_ += sent;
      began_sending_ = true;
    }
    // The server has had no time to answer yet, so a read now would only find nothing.
    await(Readiness::Readable);
  }

  [[nodiscard]] std::array<asio::const_buffer, 2> unsent() const {
    const std::string_view head = head_text_;
    const std::string_view body = body_.view();
    if (sent_ < head.size()) return {asio::buffer(head.substr(sent_)), asio::buffer(body)};
    return {asio::buffer(body.substr(sent_ - head.size())), asio::const_buffer()};
  }

  /// Reads no more than the reader has room for, so that a body waits in the system, not here.
  void receive() {
    const std::size_t room = max_unread_bytes - std::min(unread_.size(), max_unread_bytes);
    if (room == 0) {
      paused_ = true;
      return;
    }
    const std::span<char> landing = pool_->landing().first(room);
    error_code error;
    const std::size_t size =
        socket_->read_some(asio::buffer(landing.data(), landing.size()), error);
    if (error == asio::error::would_block) {
      await(Readiness::Readable);
    } else if (error == asio::error::eof) {
      end_of_input();
    } else if (error) {
      break_off();
    } else {
      received_ = true;
      const bool parsed = parse(landing.first(size));
      wipe(landing.data(), size);
      if (!parsed) {
        give_up(HttpError::Broken);
      } else if (parser_.is_done()) {
        changed_.notify_all();
        finish();
      } else {
        changed_.notify_all();
        receive();
      }
    }
  }

  /// False when the reply cannot be read. Most reads are parsed where they landed, and only what
  /// the parser leaves of them waits in `input_` for the next.
  bool parse(std::span<const char> landed) {
    if (!input_.empty()) input_.append({landed.data(), landed.size()});
    std::string_view rest =
        input_.empty() ? std::string_view(landed.data(), landed.size()) : input_.view();
    while (!rest.empty() && !parser_.is_done()) {
      error_code error;
      const std::size_t used = parser_.put(asio::buffer(rest.data(), rest.size()), error);
      rest.remove_prefix(used);
      // An informational reply comes before the one that counts.
      if (parser_.is_done() && parser_.head.status < 200) parser_ = ReplyParser(unread_);
      // Beast bounds the head, but not the line that gives a chunk's size.
      if (error == http::error::need_more && rest.size() < max_head_bytes) break;
      if (error) return false;
      if (used == 0) break;
    }
    if (input_.empty()) {
      input_.append(rest);
    } else {
      input_.remove_prefix(input_.size() - rest.size());
    }
    return true;
  }

  void end_of_input() {
    error_code error;
    if (parser_.got_some()) parser_.put_eof(error);
    if (!parser_.got_some() || error) {
      break_off();
      return;
    }
    changed_.notify_all();
    finish();
  }

  /// The connection ended or failed before the reply did.
  void break_off() {
    const bool unsent = sent_ == 0;
    if (kept_ && (unsent || (may_resend_ && !received_))) {
      // Nothing reached the server, or nothing came of a request that may be repeated.
      sent_ = 0;
      connect();
    } else {
      give_up(HttpError::Broken);
    }
  }

  void finish() {
    const bool reusable = parser_.keep_alive() && !parser_.need_eof() && input_.empty() &&
                          sent_ == head_text_.size() + body_.size() &&
                          !std::ranges::any_of(awaiting_, std::identity());
    if (reusable) pool_->keep(std::move(socket_));
    socket_.reset();
  }

  void give_up(HttpError error) {
    if (error_ || parser_.is_done()) return;
    error_ = error;
    connecting_.stop();
    socket_.reset();
    changed_.notify_all();
  }

  void await(Readiness readiness) {
    const auto index = std::to_underlying(readiness);
    if (std::exchange(awaiting_[index], true)) return;
    const auto kind =
        readiness == Readiness::Readable ? tcp::socket::wait_read : tcp::socket::wait_write;
    socket_->async_wait(
        kind, [weak = weak_from_this(), generation = generation_, readiness](const error_code&) {
          // A weak_ptr's lock is no mutex's, and the socket does not block.
          // NOLINTNEXTLINE(clang-analyzer-unix.BlockInCriticalSection)
          const auto self = weak.lock();
          if (!self || self->generation_ != generation || !self->socket_) return;
          self->awaiting_[std::to_underlying(readiness)] = false;
          if (readiness == Readiness::Readable) {
            self->receive();
          } else {
            self->send();
          }
        });
  }

  std::shared_ptr<LoopbackPool> pool_;
  const Server* server_;
  const std::string head_text_;
  SecretText body_;
  const Instant deadline_;
  const bool may_resend_;

  LoopbackPool::Socket socket_;
  /// Tells the callbacks of a connection that has been let go from those of the current one.
  unsigned generation_ = 0;
  bool kept_ = false;
  std::array<bool, 2> awaiting_{};
  Timer connecting_;
  std::size_t sent_ = 0;
  bool began_sending_ = false;
  bool received_ = false;
  SecretText input_;
  SecretText unread_;
  SecretText handed_out_;
  bool paused_ = false;
  ReplyParser parser_{unread_};
  std::optional<HttpError> error_;
  Condition changed_;
};

/// Holds nothing secret: the method, the target, the server's address and the body's length.
std::string format_head(const Server& server, const LoopbackRequest& request) {
  std::string head = fmt::format("{} {}{} HTTP/1.1\r\nHost: {}\r\n", request.method,
                                 server.base_path, request.target, server.authority);
  const bool has_body = !request.body.empty() || request.method == "POST";
  if (has_body && !request.content_type.empty()) {
    fmt::format_to(std::back_inserter(head), "Content-Type: {}\r\n", request.content_type);
  }
  if (has_body) {
    fmt::format_to(std::back_inserter(head), "Content-Length: {}\r\n", request.body.size());
  }
  return head + "\r\n";
}

}  // namespace

LoopbackClient::LoopbackClient(std::string_view origin, Duration connect_timeout)
    : pool_(std::make_shared<LoopbackPool>(origin, connect_timeout)) {}

HttpExchange LoopbackClient::start(LoopbackRequest request) const {
  const bool well_formed = request.target.starts_with('/') && !breaks_its_line(request.method) &&
                           !breaks_its_line(request.target) &&
                           !breaks_its_line(request.content_type) &&
                           !request.method.contains(' ') && !request.target.contains(' ');
  const Server* server = pool_->server();
  std::string head = server && well_formed ? format_head(*server, request) : std::string();
  const Instant deadline = request.timeout ? now() + *request.timeout : never;
  auto transfer = std::make_shared<LoopbackTransfer>(
      pool_, std::move(head), std::move(request.body), deadline, request.method == "GET");
  transfer->begin();
  return HttpExchange(std::move(transfer));
}

}  // namespace brisal_connector_core
