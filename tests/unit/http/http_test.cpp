/*
 * Runs the HTTP server and client against each other on one event loop, and the server also
 * against raw sockets that send bytes no proper client would. The handler picks its behaviour by
 * path: it echoes, refuses, throws, holds a request back or streams without end. Its events and
 * counters tell a test when a request has come in, when a handler has ended and how much was
 * written. Raw sockets block, so their reads and writes of whole exchanges are moved off the loop,
 * which has to go on serving the other end. Tests of limits replace the server first, so
 * connections must be made after that.
 */
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include "base/event_loop.hpp"
#include "base/scope_exit.hpp"
#include "base/task_group.hpp"
#include "http/client.hpp"
#include "http/server.hpp"
#include "support/draw.hpp"

namespace brisal_connector_core {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// Bounds what the handler reads of a request. The 4 MiB body in the tests passes, while a chunk of
// 0x500000, or 5242880 bytes, does not.
constexpr std::size_t body_limit = 5'000'000;
/// Far more than the system holds for a caller who reads none of it.
constexpr std::size_t large_reply = 16'000'000;

class Http : public testing::Test {
 protected:
  Task<HttpReply> handle(IncomingRequest& request) {
    const RequestHead& head = request.head();
    ++requests;
    // Counted and signalled before the first wait, so a test can tell that a request is inside the
    // handler even when it is held there.
    entered.set();
    if (head.headers.find("Known")) request.mark_caller_known();
    if (head.path == "/refuse") co_return HttpReply{.status = 401, .body = "no"};
    if (head.path == "/throw") throw std::runtime_error("bug");
    if (head.path == "/moved") co_return HttpReply{.status = 307, .headers = {{"Location", "/to"}}};
    if (head.path == "/whom") co_return HttpReply{.body = head.authority};
    if (head.path == "/large") co_return HttpReply{.body = std::string(large_reply, 'l')};
    if (head.path == "/endless") {
      co_return HttpReply{.stream = [this](ReplyStream& out) { return write_forever(out); }};
    }
    if (head.path == "/hold") {
      // Runs when the coroutine is destroyed as well as when it returns, so left also reports a
      // handler that was cancelled.
      const ScopeExit note([this] { left.set(); });
      co_await released.wait();
    }
    const auto body = co_await request.read_body(body_limit);
    // A body that is over the limit and one whose chunks cannot be read both end here, so broken
    // chunks are answered with 413 too.
    if (!body) co_return HttpReply{.status = 413};
    co_return HttpReply{.body = fmt::format("{} {}{} {}", head.method, head.path,
                                            head.has_query ? "?" : "", body->view())};
  }

  Task<> write_forever(ReplyStream& out) {
    const ScopeExit note([this] { left.set(); });
    // Each block is counted only after its write has gone through, so written stands still while
    // the reader holds the stream back. The loop has no end of its own; it stops when the write
    // throws or the coroutine is destroyed.
    for (const std::string block(100'000, 'x');; written += block.size()) co_await out.write(block);
  }

  HttpServer listen(HttpServerLimits limits = {}) {
    const auto handler = [this](IncomingRequest& request) { return handle(request); };
    // Port 0 lets the system choose a free port, so a replaced server is at another port and url()
    // has to ask for it anew.
    return HttpServer::listen(0, handler, limits).value();
  }

  std::string url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", server.port(), path);
  }

  auto fetch(HttpRequest request, std::size_t limit = unbounded_body) {
    return loop.run(client.fetch(std::move(request), limit));
  }

  tcp::socket connect() {
    tcp::socket socket(blocking);
    // The system completes the connection from the listening queue, so this returns although the
    // loop is not running and the server has not accepted yet.
    socket.connect({asio::ip::address_v4::loopback(), server.port()});
    return socket;
  }

  /// Sends raw bytes, and gives all that comes back until the server closes.
  std::string converse(tcp::socket socket, const std::string& bytes) {
    // The calls block, and the server can answer only while the loop runs. The references stay
    // valid because run returns after the work is done.
    return loop.run(offload([&] {
      boost::system::error_code ended;
      std::string reply;
      // An error is no failure here: a server may refuse and close before it has taken everything,
      // and the reply it sent is still read.
      asio::write(socket, asio::buffer(bytes), ended);
      asio::read(socket, asio::dynamic_buffer(reply), ended);
      return reply;
    }));
  }

  /// The same on a connection that stays open, until the reply ends with `ending`.
  std::string converse(tcp::socket& socket, const std::string& bytes, const std::string& ending) {
    return loop.run(offload([&] {
      boost::system::error_code ended;
      std::string reply;
      asio::write(socket, asio::buffer(bytes), ended);
      // If the ending does not come, this waits until the server closes, and the test then sees
      // the shorter reply.
      asio::read_until(socket, asio::dynamic_buffer(reply), ending, ended);
      return reply;
    }));
  }

  void wait_for_requests(int count) {
    // The coroutine uses the captures of a temporary lambda, which lives until run has returned.
    loop.run([this, count]() -> Task<> {
      while (requests < count) co_await next_turn();
    }());
  }

  // The loop comes first and the server and client last, so those two are gone before the loop,
  // events and counters that their handlers use.
  EventLoop loop;
  asio::io_context blocking;
  Event entered, released, left;
  int requests = 0;
  std::size_t written = 0;
  HttpServer server = listen();
  HttpClient client = build_loopback_client();
};

TEST_F(Http, CarriesMegabytesBothWays) {
  const std::string body(4'194'304, 'b');
  const auto reply = fetch({.method = "PATCH", .url = url("/echo?"), .body = body});
  // The trailing question mark survives although the query is empty. Compared this way, a mismatch
  // does not print four megabytes.
  EXPECT_TRUE(reply.value().body.view() == "PATCH /echo? " + body);
  // The echo is "GET /echo " with its last space, 10 bytes, so a limit of 9 is one too few.
  EXPECT_EQ(fetch({.url = url("/echo")}, 9).error(), HttpError::TooLarge);
  EXPECT_EQ(fetch({.url = url("/throw")})->status, 500);
  EXPECT_EQ(fetch({.method = "POST", .url = url("/echo")})->body.view(), "POST /echo ");
}

TEST_F(Http, GivingUpOnAConnectionAttemptHarmsNoOtherSocket) {
  // Once its queue is full, a listener that accepts nobody leaves further callers connecting.
  tcp::acceptor deaf(blocking, tcp::v4());
  deaf.bind({asio::ip::address_v4::loopback(), 0});
  deaf.listen(0);
  const std::string deaf_url = fmt::format("http://127.0.0.1:{}/", deaf.local_endpoint().port());
  const auto give_up_calling = [&] {
    loop.run(with_timeout(20ms, client.fetch({.url = deaf_url}, unbounded_body)));
  };
  // The first attempts may still fit into the queue; later ones are given up while they are
  // connecting.
  for (int attempt = 0; attempt < 4; ++attempt) {
    give_up_calling();
  }
  EXPECT_TRUE(fetch({.url = url("/echo")}));

  give_up_calling();
  // A new socket can get the descriptor number that was just given up. Replacing the client
  // destroys the old one, and a second close of that number would then hit this bystander.
  tcp::socket bystander = connect();
  client = build_loopback_client();
  EXPECT_THAT(converse(std::move(bystander), "GET /a HTTP/1.0\r\n\r\n"), EndsWith("GET /a "));
}

TEST_F(Http, TheServerAnswersOddAndBrokenRequests) {
  // Asking for the close lets converse return: it reads until the server hangs up.
  const std::string last = " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n";
  const std::string chunked = "POST /a" + last + "Transfer-Encoding: chunked\r\n";
  // Each case gives the bytes sent, the status of the first reply and the end of all that came
  // back. With two requests in one piece, the end shows whether the second was answered: after a
  // 400 it is not. The 413 for 5000001 bytes comes from the announced length, without any of the
  // body being sent. The 401 must arrive although its handler leaves 900000 bytes unread.
  const std::tuple<std::string, const char*, const char*> cases[] = {
      {"GET http://host?q" + last + "\r\n", "200", "GET /? "},
      {"GET /a HTTP/1.1\r\nHost: a\r\n\r\nGET /b" + last + "\r\n", "200", "GET /b "},
      {"GET /a HTTP/1.1\r\n\r\nGET /b" + last + "\r\n", "400", "\r\n\r\n"},
      {"GET /a HTTP/1.0\r\n\r\n", "200", "GET /a "},
      {"GET /a HTTP/1.0\r\nHost: a\r\nhost: b\r\n\r\n", "400", ""},
      {"HEAD /a" + last + "\r\n", "200", "\r\n\r\n"},
      {chunked + "\r\n2\r\nab\r\n1;x\r\nc\r\n0\r\nTrailer: t\r\n\r\n", "200", "POST /a abc"},
      {"POST /a" + last + "Expect: 100-continue\r\nContent-Length: 1\r\n\r\nz", "100", "/a z"},
      {chunked + "\r\nnonsense\r\n", "413", ""},
      {chunked + "\r\n500000\r\n" + std::string(0x500000, 'x'), "413", ""},
      {"POST /a HTTP/1.1\r\nHost: a\r\nContent-Length: 5000001\r\n\r\n", "413", ""},
      {"POST /refuse HTTP/1.1\r\nHost: a\r\nContent-Length: 900000\r\n\r\n" +
           std::string(900'000, 'x'),
       "401", "no"},
      {chunked + "Content-Length: 3\r\n\r\n", "400", ""},
      {"\x16\x03\x01 not http\r\n\r\n", "400", ""},
      {"GET / HTTP/1.1\r\nLong: " + std::string(70'000, 'x'), "431", ""},
  };
  for (const auto& [request, status, ending] : cases) {
    const std::string reply = converse(connect(), request);
    EXPECT_THAT(reply, StartsWith(std::string("HTTP/1.1 ") + status)) << request.substr(0, 80);
    EXPECT_THAT(reply, EndsWith(ending)) << request.substr(0, 80);
  }
}

/// A request is for one host: a target that is a whole URL names it, and else the Host field, of
/// which a second is refused. Before, the first Host field alone counted: the judgement differs
/// only where there are two of them, or a whole URL that names another host. HTTP/1.1 asks for the
/// field whatever the target, and a head of it without one is refused too; HTTP/1.0 does not.
TEST_F(Http, ARequestIsForTheHostOfItsWholeUrlOrItsOneHostField) {
  Draw draw(seed_of_run("BRISAL_HOST_SEED", 20261230));
  for (int sample = 0; sample < 300; ++sample) {
    const auto name = [&] { return draw.in_any_case(draw.one_of({"a.example", "b.example:443"})); };
    std::optional<std::string> named;
    std::string target = "/whom";
    if (draw.chance(50)) {
      named = draw.one_of({std::string(), name(), "u@" + name()});
      target = draw.one_of({"http://", "https://"}) + *named + target;
    }
    // Between none and three Host fields.
    std::vector<std::string> hosts(draw.below(4));
    const bool http_1_0 = draw.chance(25);
    std::string head = "GET " + target + (http_1_0 ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n");
    head += "Connection: close\r\n";
    for (std::string& host : hosts) {
      host = name();
      head += draw.one_of({"Host", "host"}) + (": " + host + "\r\n");
    }

    const std::string reply = converse(connect(), head + "\r\n");
    if (hosts.size() > 1 || (hosts.empty() && !http_1_0)) {
      EXPECT_THAT(reply, StartsWith("HTTP/1.1 400 ")) << head;
    } else {
      // The authority comes back exactly as sent, with its upper and lower case and any u@ in
      // front.
      const std::string whom = named.value_or(hosts.empty() ? "" : hosts.front());
      EXPECT_THAT(reply, EndsWith("\r\n\r\n" + whom)) << head;
    }
  }
}

TEST_F(Http, AHeadThatNeverEndsLosesItsConnection) {
  server = listen({.head_timeout = 20ms});
  // A caller that sends nothing loses its connection like one that stops halfway, and neither gets
  // a reply.
  EXPECT_EQ(converse(connect(), ""), "");
  EXPECT_EQ(converse(connect(), "GET / HTTP/1.1\r\n"), "");
}

TEST_F(Http, ACrowdClosesTheOldestCallerThatTheHandlerDoesNotKnowBusyOrNot) {
  // With an hour for the head, a connection that closes here was closed for the cap and not for
  // its age.
  server = listen({.head_timeout = 1h, .max_connections = 3});
  tcp::socket known = connect();
  converse(known, "GET /a HTTP/1.1\r\nHost: a\r\nKnown: yes\r\n\r\n", "GET /a ");
  tcp::socket busy = connect();
  asio::write(busy, asio::buffer(std::string_view("GET /hold HTTP/1.0\r\n\r\n")));
  // The second request must be inside the handler before the crowd comes, or busy would not yet be
  // busy.
  wait_for_requests(2);
  std::vector<tcp::socket> crowd;
  for (int count = 0; count < 8; ++count) crowd.push_back(connect());

  EXPECT_EQ(fetch({.url = url("/echo")})->status, 200);
  released.set();
  // The handler has been released by now, so an empty reply shows that the connection was closed
  // and not merely waiting.
  EXPECT_EQ(converse(std::move(busy), ""), "");
  EXPECT_EQ(converse(std::move(crowd.front()), ""), "");
  EXPECT_THAT(converse(known, "GET /b HTTP/1.1\r\nHost: a\r\n\r\n", "GET /b "),
              EndsWith("GET /b "));
}

TEST_F(Http, WhileKnownCallersFillTheCapANewcomerIsTurnedAway) {
  server = listen({.max_connections = 2});
  std::array known{connect(), connect()};
  for (tcp::socket& caller : known) {
    converse(caller, "GET /a HTTP/1.1\r\nHost: a\r\nKnown: yes\r\n\r\n", "GET /a ");
  }
  // With both places held by known callers there is nobody to close, so the newcomer is dropped
  // without a reply.
  EXPECT_EQ(converse(connect(), "GET /c HTTP/1.0\r\n\r\n"), "");
  for (tcp::socket& caller : known) {
    EXPECT_THAT(converse(caller, "GET /b HTTP/1.1\r\nHost: a\r\n\r\n", "GET /b "),
                EndsWith("GET /b "));
  }
}

TEST_F(Http, CallersWhoReadNoReplyMakeRoomBeforeANewcomer) {
  server = listen({.max_connections = 3});
  std::vector<tcp::socket> unread;
  for (int count = 0; count < 2; ++count) {
    unread.push_back(connect());
    asio::write(unread.back(), asio::buffer(std::string_view("GET /large HTTP/1.0\r\n\r\n")));
  }
  // Each reply is stuck as soon as its handler has returned.
  wait_for_requests(2);
  tcp::socket newcomer = connect();
  // Now there are 2 + 1 + 2 = 5 connections for 3 places. Two have to go, and it must be the two
  // with stuck replies.
  const std::array crowd{connect(), connect()};

  EXPECT_THAT(converse(std::move(newcomer), "GET /a HTTP/1.0\r\n\r\n"), EndsWith("GET /a "));
  // The callers read at last and find their replies cut short.
  for (tcp::socket& caller : unread) EXPECT_LT(converse(std::move(caller), "").size(), large_reply);
}

TEST_F(Http, ACallerWhoLeavesCancelsTheHandler) {
  {
    // Leaving the block destroys the exchange, which is how the client hangs up on the held
    // request.
    const HttpExchange exchange = client.start({.url = url("/hold")});
    loop.run(entered.wait());
  }
  EXPECT_TRUE(loop.run(left.wait(now() + 60s)));
  EXPECT_EQ(fetch({.url = url("/hold"), .timeout = 20ms}).error(), HttpError::Timeout);
}

TEST_F(Http, AStreamIsHeldBackByItsReaderAndEndsWithIt) {
  {
    HttpExchange exchange = client.start({.url = url("/endless")});
    ASSERT_TRUE(loop.run(exchange.head()));
    // Serves as a pause: the handler should still be writing, so the result of the wait is not
    // looked at.
    loop.run(left.wait(now() + 200ms));
    EXPECT_LT(written, 30'000'000U);
    // Reading 40 million bytes, more than could have been written before, shows that the stream
    // goes on once it is read.
    for (std::size_t read = 0; read < 40'000'000;) read += loop.run(exchange.read_some())->size();
  }
  EXPECT_TRUE(loop.run(left.wait(now() + 60s)));
}

TEST_F(Http, ShutdownLetsARequestFinishAndRefusesNewOnes) {
  HttpExchange held = client.start({.url = url("/hold")});
  loop.run(entered.wait());
  const tcp::socket idle = connect();
  TaskGroup stopping;
  stopping.spawn("shutdown", server.shutdown(1h));
  // The deadline has passed already, so this only starts the shutdown and shows that it waits for
  // the held request.
  EXPECT_FALSE(loop.run(stopping.join(now())));

  EXPECT_EQ(fetch({.method = "POST", .url = url("/echo")}).error(), HttpError::NotConnected);
  released.set();
  EXPECT_EQ(loop.run(held.head())->status, 200);
  loop.run(held.read_all(100));
  // The idle connection is still open on the caller's side, so the shutdown does not wait for it.
  EXPECT_TRUE(loop.run(stopping.join()));
}

// The handler can be null because no request would reach it: listening itself has to fail.
TEST_F(Http, ATakenPortCannotBeShared) { EXPECT_FALSE(HttpServer::listen(server.port(), nullptr)); }

TEST_F(Http, TheClientKeepsToItsPolicy) {
  // The loopback client hands a redirect back instead of following it. The lookup also shows that
  // field names match in either case.
  EXPECT_EQ(fetch({.url = url("/moved")})->headers.find("location"), "/to");
  const std::string by_name = fmt::format("http://name.invalid:{}/echo", server.port());
  // Names under .invalid do not resolve, so this works only because the given address is used.
  EXPECT_EQ(fetch({.url = by_name, .addresses = {"127.0.0.1"}})->status, 200);
  EXPECT_EQ(fetch({.url = fmt::format("http://localhost:{}/", server.port())})->status, 200);

  client = HttpClient({.max_redirects = 1});
  EXPECT_THAT(fetch({.url = url("/moved")})->body.view(), HasSubstr("GET /to"));

  const int before = requests;
  EXPECT_FALSE(fetch({.url = url("/echo"), .headers = {{"A", "1\r\nInjected: 2"}}}));
  EXPECT_FALSE(fetch({.url = "file:///etc/passwd"}));
  client = HttpClient({.https_only = true});
  EXPECT_FALSE(fetch({.url = url("/echo")}));
  // None of the three refused requests reached the handler; without this count, a request that was
  // sent and then failed would look the same.
  EXPECT_EQ(requests, before);
}

}  // namespace
}  // namespace brisal_connector_core
