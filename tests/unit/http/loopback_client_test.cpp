// The loopback client against a stand-in server that answers with whatever bytes a test scripts.
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <memory>

#include "base/event_loop.hpp"
#include "base/scope_exit.hpp"
#include "http/loopback_client.hpp"
#include "support/eventually.hpp"

namespace brisal_connector_core {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// Extra fields are whole lines with their own line ends and go before the length, so a test can
// put a second Content-Length in front.
std::string reply(std::string_view body, std::string_view fields = "") {
  return fmt::format("HTTP/1.1 200 OK\r\n{}Content-Length: {}\r\n\r\n{}", fields, body.size(),
                     body);
}

std::string repeated(std::string_view text, int count) {
  std::string repetition;
  while (count-- > 0) repetition += text;
  return repetition;
}

// The chunks come with their own sizes and line ends. Without a final 0 chunk the reply stays
// unfinished.
std::string chunked(std::string_view chunks) {
  return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(chunks);
}

/// What the stand-in does with a connection once it has answered on it.
enum class Then {
  // Looks for the next request in what has been read, and reads on if there is none.
  Keeps,
  /// Closes it without having said so in its reply.
  Closes,
  /// Stops sending, and waits for the client to close.
  ClosesAndWaits,
  /// Goes on sending chunks for as long as the client takes them.
  Floods,
};

struct Answer {
  std::string bytes;
  Then then = Then::Keeps;
};

/// Serves on the event loop. Each request, read whole, takes the next answer; one that finds none
/// waits for the next that is given.
class StandIn {
 public:
  explicit StandIn(const asio::ip::address& address = asio::ip::address_v4::loopback())
      : acceptor_(EventLoop::current().io(), {address, 0}) {
    accept();
  }
  // The pending accept holds a pointer to this object, so it must not be copied.
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() {
    for (const auto& session : record_->sessions) {
      // Sessions live on in their pending reads and writes. Closing the sockets ends those with an
      // error, and the handlers then touch only the session and the shared record.
      if (const auto open = session.lock()) open->socket.close();
    }
  }

  [[nodiscard]] std::string origin() const {
    const tcp::endpoint bound = acceptor_.local_endpoint();
    const std::string host = bound.address().to_string();
    // An IPv6 address needs brackets in a URL, or its colons would run into the port.
    if (bound.address().is_v6()) return fmt::format("http://[{}]:{}", host, bound.port());
    return fmt::format("http://{}:{}", host, bound.port());
  }

  void answer(std::string bytes, Then then = Then::Keeps) {
    Record& record = *record_;
    // Requests that wait are served oldest first. Those whose session is gone or closed are
    // skipped, so an answer is not lost on a client that gave up.
    while (!record.waiting.empty()) {
      const auto waiting = record.waiting.front().lock();
      record.waiting.pop_front();
      if (waiting && !waiting->closed) return waiting->send({std::move(bytes), then});
    }
    record.answers.push_back({std::move(bytes), then});
  }

  [[nodiscard]] const std::vector<std::string>& requests() const { return record_->requests; }
  [[nodiscard]] int connections() const { return record_->connections; }
  /// Connections that the client has closed.
  [[nodiscard]] int closed() const { return record_->closed; }
  [[nodiscard]] std::size_t flooded() const { return record_->flooded; }

 private:
  struct Session;

  struct Record {
    std::deque<Answer> answers;
    std::deque<std::weak_ptr<Session>> waiting;
    std::vector<std::string> requests;
    std::vector<std::weak_ptr<Session>> sessions;
    int connections = 0;
    int closed = 0;
    std::size_t flooded = 0;
  };

  // Nothing but its pending reads and writes keeps a session alive: each handler holds a shared
  // pointer to it. Once none is pending it is destroyed and its socket closes.
  struct Session : std::enable_shared_from_this<Session> {
    Session(tcp::socket accepted, std::shared_ptr<Record> kept)
        : socket(std::move(accepted)), record(std::move(kept)) {}

    void read() {
      socket.async_read_some(asio::buffer(landing), [self = shared_from_this()](
                                                        const error_code& error, std::size_t size) {
        // The end of the stream arrives as an error too, and this is how a close by the client is
        // noticed.
        if (error) return self->notice_close();
        self->input.append(self->landing.data(), size);
        self->answer_whole_requests();
      });
    }

    void answer_whole_requests() {
      // Takes one request per answer and returns after sending. With Then::Keeps, go_on comes back
      // here for the rest, so replies keep the order of their requests.
      while (const auto length = whole_request()) {
        record->requests.push_back(input.substr(0, *length));
        input.erase(0, *length);
        if (record->answers.empty()) {
          // The session goes on reading while it waits, and so still notices when the client hangs
          // up.
          record->waiting.push_back(weak_from_this());
          continue;
        }
        Answer answer = std::move(record->answers.front());
        record->answers.pop_front();
        return send(std::move(answer));
      }
      read();
    }

    [[nodiscard]] std::optional<std::size_t> whole_request() const {
      const auto head_end = input.find("\r\n\r\n");
      if (head_end == std::string::npos) return std::nullopt;
      const auto field = input.find("Content-Length: ");
      const std::size_t body =
          field < head_end ? std::stoul(input.substr(field + 16, head_end - field - 16)) : 0;
      if (input.size() < head_end + 4 + body) return std::nullopt;
      return head_end + 4 + body;
    }

    void send(Answer answer) {
      // The bytes move into the session because the write goes on after this function has returned
      // and needs them until its handler runs.
      outgoing = std::move(answer.bytes);
      const Then then = answer.then;
      asio::async_write(socket, asio::buffer(outgoing),
                        [self = shared_from_this(), then](const error_code& error, std::size_t) {
                          if (error) return self->notice_close();
                          self->go_on(then);
                        });
    }

    void notice_close() {
      // A read and a write may both fail on one connection, and it still counts once.
      if (!std::exchange(closed, true)) ++record->closed;
    }

    void go_on(Then then) {
      error_code ignored;
      switch (then) {
        case Then::Keeps: return answer_whole_requests();
        case Then::Closes: return socket.close();
        case Then::ClosesAndWaits:
          // The client sees the end of the stream, while this side stays open to see the client
          // close in turn. That close is what wait_until_closed counts.
          std::ignore = socket.shutdown(tcp::socket::shutdown_send, ignored);
          return read();
        case Then::Floods:
          // Counted once a write is complete, so the number stops growing when the client takes no
          // more.
          record->flooded += outgoing.size();
          // The size is given in hex: 60000 is ea60, so each chunk is 6 + 60000 + 2 = 60008 bytes.
          outgoing = fmt::format("{:x}\r\n{}\r\n", 60'000, std::string(60'000, 'f'));
          return send({outgoing, Then::Floods});
      }
    }

    tcp::socket socket;
    std::shared_ptr<Record> record;
    std::array<char, 65536> landing{};
    std::string input;
    std::string outgoing;
    bool closed = false;
  };

  void accept() {
    acceptor_.async_accept([this, record = record_](const error_code& error, tcp::socket socket) {
      if (error) return;
      ++record->connections;
      auto session = std::make_shared<Session>(std::move(socket), record);
      record->sessions.push_back(session);
      session->read();
      accept();
    });
  }

  tcp::acceptor acceptor_;
  std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

class Loopback : public testing::Test {
 protected:
  Result<SecretText, HttpError> fetch(LoopbackRequest request) {
    return loop.run([&]() -> Task<Result<SecretText, HttpError>> {
      // The exchange lives in the coroutine, so it is closed or given back when the fetch ends,
      // also on an error in the head.
      HttpExchange exchange = client.start(std::move(request));
      const auto head = co_await exchange.head();
      if (!head) co_return fail(head);
      // The limit is 1048576 bytes.
      co_return co_await exchange.read_all(1 << 20);
    }());
  }

  Result<SecretText, HttpError> post(std::string body = "{}") {
    return fetch({.method = "POST",
                  .target = "/api/chat",
                  .content_type = "application/json",
                  .body = std::move(body)});
  }

  void wait_until_closed(int count) {
    ASSERT_TRUE(loop.run(comes_true([&] { return ollama.closed() >= count; })));
  }

  EventLoop loop;
  StandIn ollama;
  // The base path ends in a slash and targets begin with one; the two are joined with a single
  // slash, as in /base/api/chat.
  LoopbackClient client{ollama.origin() + "/base/", 1h};
};

TEST_F(Loopback, SendsEachRequestInOnePieceOverOneKeptConnection) {
  ollama.answer(reply("one"));
  ollama.answer(chunked("3;x=y\r\ntwo\r\n0\r\nTrailer: t\r\n\r\n"));
  EXPECT_EQ(post(R"({"a":1})")->view(), "one");
  EXPECT_EQ(fetch({.target = "/api/tags?x"})->view(), "two");
  const std::string host = ollama.origin().substr(7);
  EXPECT_THAT(ollama.requests(),
              testing::ElementsAre("POST /base/api/chat HTTP/1.1\r\nHost: " + host +
                                       "\r\nContent-Type: application/json\r\n"
                                       "Content-Length: 7\r\n\r\n{\"a\":1}",
                                   "GET /base/api/tags?x HTTP/1.1\r\nHost: " + host + "\r\n\r\n"));
  // The second request went over the first connection, so the client found the exact end of the
  // first reply.
  EXPECT_EQ(ollama.connections(), 1);
}

TEST_F(Loopback, ReadsEveryFormOfAReplyThatHasOneMeaning) {
  const std::pair<std::string, const char*> cases[] = {
      {reply("ab", "Content-Length: 2\r\n"), "ab"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nab", "ab"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n1\r\na\r\n1\r\nb\r\n0\r\n\r\n", "ab"},
      {"HTTP/1.1 100 Continue\r\n\r\n" + reply("ab"), "ab"},
      {"HTTP/1.1 204 No Content\r\n\r\n", ""},
      {"HTTP/1.0 200 OK\r\n\r\nab", "ab"},
  };
  int closed = 0;
  for (const auto& [answer, body] : cases) {
    // The last case has no length and ends with the connection, so the server must close after its
    // reply.
    ollama.answer(answer, Then::ClosesAndWaits);
    EXPECT_EQ(post().value().view(), body) << answer;
    // Waiting for the close gives each case a connection of its own.
    wait_until_closed(++closed);
  }
}

TEST_F(Loopback, RefusesARepliesThatCouldBeReadTwoWaysOrNotAtAll) {
  const std::string chunk = "\r\n\r\n2\r\nab\r\n0\r\n\r\n";
  // Each answer is refused as a whole. A length beside chunks is refused in either order, and so
  // are two lengths that differ, though equal ones pass above. The last answer is cut: the head
  // takes 17 + 19 + 2 = 38 bytes, so 40 leave only two of the three bytes announced.
  const std::string answers[] = {
      "\x16\x03\x01 not http\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked" + chunk,
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 2" + chunk,
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked" + chunk,
      "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc",
      "HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\nab",
      "HTTP/1.1 200 OK\r\nContent-Length: -2\r\n\r\nab",
      "HTTP/1.1 200 OK\r\nLong: " + std::string(70'000, 'x') + "\r\n\r\n",
      reply("", repeated("A: b\r\n", 101)),
      chunked("zz\r\n"),
      chunked("1;" + std::string(200'000, 'x') + "\r\na\r\n0\r\n\r\n"),
      reply("abc").substr(0, 40),
  };
  for (const std::string& answer : answers) {
    ollama.answer(answer, Then::ClosesAndWaits);
    const auto refused = post();
    // A reply that was wrongly accepted gives an empty optional, so the comparison fails without
    // asking a success for its error.
    EXPECT_EQ(refused ? std::optional<HttpError>() : refused.error(), HttpError::Broken)
        << answer.substr(0, 80);
  }
  // A broken reply spoils only its own connection, and the client goes on with another.
  ollama.answer(reply("ok"));
  EXPECT_EQ(post()->view(), "ok");
}

TEST_F(Loopback, TakesANewConnectionWhereTheServerClosedTheKeptOne) {
  for (int count = 1; count <= 4; ++count) {
    ollama.answer(reply("ok"), Then::ClosesAndWaits);
    // Odd rounds post and even rounds get, so both kinds meet a kept connection that the server
    // has closed.
    EXPECT_EQ((count % 2 ? post() : fetch({.target = "/api/tags"}))->view(), "ok");
    wait_until_closed(count);
  }
  // Four requests for four rounds: none was sent twice.
  EXPECT_EQ(ollama.requests().size(), 4U);
  EXPECT_EQ(ollama.connections(), 4);
}

TEST_F(Loopback, NoticesTheCloseOfEachKeptConnectionLongBeforeItsIdleTimeEnds) {
  // Two requests at once leave two connections to keep. The first is watched by the time that the
  // second is kept, and the server's close of the second is noticed all the same.
  HttpExchange first = client.start({.target = "/api/tags"});
  ASSERT_TRUE(loop.run(comes_true([&] { return ollama.requests().size() == 1; })));
  HttpExchange second = client.start({.target = "/api/tags"});
  ASSERT_TRUE(loop.run(comes_true([&] { return ollama.requests().size() == 2; })));
  // Goes to the first exchange, whose request has waited longest.
  ollama.answer(reply("one"));
  ASSERT_TRUE(loop.run(first.head()));
  EXPECT_EQ(loop.run(first.read_all(100))->view(), "one");
  // Gives the loop time to watch the first connection while it is idle.
  loop.run([]() -> Task<> { co_await sleep_for(200ms); }());

  ollama.answer(reply("two"), Then::ClosesAndWaits);
  ASSERT_TRUE(loop.run(second.head()));
  EXPECT_EQ(loop.run(second.read_all(100))->view(), "two");
  EXPECT_TRUE(loop.run(with_timeout(10s, comes_true([&] { return ollama.closed() == 1; }))));

  ollama.answer(reply("three"));
  // Served over the first connection, which is still open, so no third one is made.
  EXPECT_EQ(fetch({.target = "/api/tags"})->view(), "three");
  EXPECT_EQ(ollama.connections(), 2);
  EXPECT_EQ(ollama.closed(), 1);
}

TEST_F(Loopback, NeverSendsAPostTwiceButAGetThatGotNoAnswer) {
  ollama.answer(reply("ok"));
  // An empty answer with a close: the kept connection ends after the request was read and before
  // any byte of a reply.
  ollama.answer("", Then::Closes);
  EXPECT_TRUE(post());
  EXPECT_EQ(post().error(), HttpError::Broken);
  // The first post and the failed one, which was not repeated, since the server may already have
  // acted on it.
  EXPECT_EQ(ollama.requests().size(), 2U);

  ollama.answer(reply("ok"));
  ollama.answer("", Then::Closes);
  ollama.answer(reply("again"));
  EXPECT_TRUE(post());
  EXPECT_EQ(fetch({.target = "/api/tags"})->view(), "again");
  // Two from above, then the post, the unanswered get and its repetition. The repetition takes the
  // third connection.
  EXPECT_EQ(ollama.requests().size(), 5U);
  EXPECT_EQ(ollama.connections(), 3);
}

TEST_F(Loopback, GivesUpOnAServerThatStalls) {
  EXPECT_EQ(fetch({.target = "/api/tags", .timeout = 20ms}).error(), HttpError::Timeout);
  wait_until_closed(1);
  // The request that timed out is still noted as waiting, but its session is closed, so this
  // answer goes to the next request. It holds the whole head and two of three body bytes, which
  // makes the stall fall within the body.
  ollama.answer(reply("abc").substr(0, 40));
  EXPECT_EQ(fetch({.target = "/api/tags", .timeout = 20ms}).error(), HttpError::Timeout);
  wait_until_closed(2);

  // Once its queue is full, a listener that accepts nobody leaves further callers connecting.
  tcp::acceptor deaf(loop.io(), tcp::v4());
  deaf.bind({asio::ip::address_v4::loopback(), 0});
  deaf.listen(0);
  const LoopbackClient caller(fmt::format("http://127.0.0.1:{}", deaf.local_endpoint().port()),
                              20ms);
  std::vector<HttpExchange> waiting;
  // The exchanges are kept so that their attempts go on filling the queue while the last one is
  // tried.
  for (int count = 0; count < 4; ++count) waiting.push_back(caller.start({.target = "/"}));
  // The request sets no timeout of its own, so the 20 ms given to the client end the attempt.
  EXPECT_EQ(loop.run(caller.start({.target = "/"}).head()).error(), HttpError::Timeout);
}

TEST_F(Loopback, AnAbandonedRequestClosesItsConnectionAndAWaitForItLosesNothing) {
  {
    // The exchange goes out of scope while the server still owes an answer, and its connection
    // cannot be used again.
    const HttpExchange abandoned = client.start({.method = "POST", .target = "/api/chat"});
    ASSERT_TRUE(loop.run(comes_true([&] { return !ollama.requests().empty(); })));
  }
  wait_until_closed(1);

  HttpExchange exchange = client.start({.target = "/api/tags"});
  // The timeout ends the wait for the head and not the exchange. The first wait may end before the
  // request has arrived and the second ends after that, and head() can still be asked again.
  EXPECT_FALSE(loop.run(with_timeout(10ms, exchange.head())));
  ASSERT_TRUE(loop.run(comes_true([&] { return ollama.requests().size() == 2; })));
  EXPECT_FALSE(loop.run(with_timeout(10ms, exchange.head())));
  ollama.answer(chunked("2\r\nok\r\n0\r\n\r\n"));
  EXPECT_EQ(loop.run(exchange.head())->status, 200);
  EXPECT_EQ(loop.run(exchange.read_all(100))->view(), "ok");
}

TEST_F(Loopback, HoldsBackAServerThatAnswersTooMuch) {
  ollama.answer(chunked(""), Then::Floods);
  {
    HttpExchange flood = client.start({.target = "/api/tags"});
    ASSERT_TRUE(loop.run(flood.head()));
    loop.run([]() -> Task<> { co_await sleep_for(200ms); }());
    // Nothing has been read of the body, so what was sent has to fit into the buffers between the
    // two.
    EXPECT_LT(ollama.flooded(), 30'000'000U);
    // The server does not stop by itself; the limit is what ends this read.
    EXPECT_EQ(loop.run(flood.read_all(50'000'000)).error(), HttpError::TooLarge);
  }

  // Two million bytes are above the 1048576 that the fixture's fetch allows.
  ollama.answer(reply(std::string(2'000'000, 'x')));
  EXPECT_EQ(post().error(), HttpError::TooLarge);
  // Both connections still had unread bytes of a reply on them, so they are closed and not kept.
  wait_until_closed(2);
}

TEST_F(Loopback, ReachesOnlyPlainHttpOnALoopbackAddress) {
  // Keeps the colon, so that the port can be put straight behind a host.
  const std::string port = ollama.origin().substr(ollama.origin().rfind(':'));
  // Even localhost is refused, because it is a name and not an address. Building the client
  // succeeds; the refusal shows when the head is awaited.
  for (const std::string& origin : {"https://127.0.0.1" + port, "http://u:p@127.0.0.1" + port,
                                    "http://localhost" + port, "http://name.invalid" + port}) {
    const LoopbackClient elsewhere(origin);
    EXPECT_EQ(loop.run(elsewhere.start({.target = "/"}).head()).error(), HttpError::NotConnected)
        << origin;
  }
  for (const std::string_view target : {"/a\r\nInjected: 1", "/a b", "a"}) {
    EXPECT_EQ(fetch({.target = target}).error(), HttpError::NotConnected) << target;
  }
  EXPECT_EQ(fetch({.method = "GET\r\n", .target = "/"}).error(), HttpError::NotConnected);
  EXPECT_EQ(ollama.connections(), 0);
}

TEST(LoopbackOverIpv6, IsServedLikeIpv4) {
  EventLoop loop;
  error_code unavailable;
  tcp::acceptor probe(loop.io());
  std::ignore = probe.open(tcp::v6(), unavailable);
  // Opening an IPv6 socket can succeed on a machine that has no ::1 address, so binding to it is
  // tried too.
  if (!unavailable) std::ignore = probe.bind({asio::ip::address_v6::loopback(), 0}, unavailable);
  if (unavailable) GTEST_SKIP() << "this machine has no IPv6 loopback";

  StandIn ollama(asio::ip::address_v6::loopback());
  ollama.answer(reply("ok"));
  const LoopbackClient client(ollama.origin());
  EXPECT_EQ(loop.run([&]() -> Task<Result<SecretText, HttpError>> {
                  HttpExchange exchange = client.start({.target = "/api/version"});
                  if (const auto head = co_await exchange.head(); !head) co_return fail(head);
                  co_return co_await exchange.read_all(100);
                }())
                ->view(),
            "ok");
  // The brackets belong in the Host field as well as in the URL.
  EXPECT_THAT(ollama.requests().at(0), testing::HasSubstr("\r\nHost: [::1]:"));
}

}  // namespace
}  // namespace brisal_connector_core
