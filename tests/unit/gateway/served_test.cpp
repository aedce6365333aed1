// The gateway on its socket, for what depends on a clock, a deadline or the machine guard.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "base/scope_exit.hpp"
#include "gateway/pipeline.hpp"
#include "redaction/redact.hpp"
#include "support/eventually.hpp"
#include "support/manual_clock.hpp"
#include "support/scripted_server.hpp"

namespace brisal_connector_core {
namespace {

namespace asio = boost::asio;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// An hour for each limit, so that none is reached unless a test shortens it.
constexpr RelayTimings patient{
    .total = 1h, .idle = 1h, .first_token = 1h, .keep_alive = 1h, .queue_wait = 1h};

/// Never comes to an end: after each pause it says the line again.
HttpReply endless(std::string line, Duration pause) {
  // The closure keeps copies of the line and the pause, because the reply is sent after this
  // function has returned. The first line goes out at once; the pause comes after each write.
  return {.stream = [line, pause](ReplyStream& out) -> Task<> {
    for (;; co_await sleep_for(pause)) co_await out.write(line);
  }};
}

class Gateway : public testing::Test {
 protected:
  // Starts the gateway with one paired site and one cached model. A test shortens only the timings
  // it is about, and calls this before any request, since the URLs need the server's port.
  void serve(void (*adjust)(RelayTimings&) = [](RelayTimings&) {}) {
    RelayTimings timings = patient;
    adjust(timings);
    state.emplace("id", Limits(), OllamaClient(ollama.origin()), clock, timings);
    state->auth.set_auth_entries({{{.current = sha256_hex(token)}}});
    state->model_cache.store({{.name = "m:latest"}});
    // Marked as up so that a chat goes straight to the scripted server, without a probe that would
    // use up one of its replies.
    state->ollama_reachability = OllamaReachability::Up;
    // Port 0 lets the system choose a free port, which request reads back from the server.
    server = start_gateway(*state, 0).value();
  }

  HttpRequest request(const std::string& path, const std::string& body = "") const {
    return {.method = body.empty() ? "GET" : "POST",
            .url = "http://127.0.0.1:" + std::to_string(server->port()) + path,
            .headers = {{"Authorization", "Bearer " + token}},
            .body = body};
  }

  HttpRequest chat(const std::string& members = "") const {
    return request("/api/chat",
                   R"({"model":"m","messages":[{"role":"user","content":""}])" + members + "}");
  }

  HttpResponse fetch(HttpRequest outgoing) {
    return loop.run(client.fetch(std::move(outgoing), unbounded_body)).value();
  }

  std::string body_of(HttpRequest outgoing) {
    return std::string(fetch(std::move(outgoing)).body.view());
  }

  std::string error_of(HttpRequest outgoing) {
    // A reply without the header gives an empty string, which the tests read as no error.
    return std::string(fetch(std::move(outgoing)).headers.find("Brisal-Error-Code").value_or(""));
  }

  bool knows(std::string_view model) {
    return loop.run(state->model_cache.find_or_refresh(model)).has_value();
  }

  const std::string token{new_gateway_token().view()};
  EventLoop loop;
  ManualClock clock;
  ScriptedServer ollama;
  std::optional<GatewayState> state;
  // Members are destroyed in reverse order, so the client and the server go before the state they
  // work with, and the loop outlives them all.
  std::optional<HttpServer> server;
  HttpClient client = build_loopback_client();
};

TEST_F(Gateway, AnswersUnderTheTunnelsNameWhileItHasOne) {
  serve();
  const auto verdict = [&](const char* host) {
    HttpRequest ping = request("/brisal/v1/ping");
    ping.headers.add("Host", host);
    return error_of(std::move(ping));
  };
  state->set_tunnel_host("AI.example.com");
  // Joined, the two verdicts are empty only if both hosts were accepted. Case does not matter and
  // port 443 may be named, but not port 80.
  EXPECT_EQ(verdict("ai.EXAMPLE.com") + verdict("ai.example.com:443"), "");
  EXPECT_EQ(verdict("ai.example.com:80"), "host_not_allowed");
  // The whole name has to match; beginning with the tunnel's name is not enough.
  EXPECT_EQ(verdict("ai.example.com.evil.test"), "host_not_allowed");
  state->set_tunnel_host(std::nullopt);
  EXPECT_EQ(verdict("ai.example.com"), "host_not_allowed");
}

TEST_F(Gateway, KeepsTheImageRouteClosedUntilItsStoreIsOpen) {
  serve();
  EXPECT_EQ(error_of(request("/image-jobs/v1/command", "{}")), "endpoint_not_allowed");
}

TEST_F(Gateway, GivesUpOnABodyThatDoesNotCome) {
  serve([](RelayTimings& timings) { timings.body_read = 10ms; });
  HttpRequest unfinished = chat();
  // Announces 1000 bytes while the body is far shorter, so the gateway waits for the rest until
  // body_read runs out.
  unfinished.headers.add("Content-Length", "1000");
  EXPECT_EQ(error_of(std::move(unfinished)), "request_timeout");
}

TEST_F(Gateway, BridgesSilenceWithEmptyLinesThatProlongNothing) {
  serve([](RelayTimings& timings) {
    // Many empty lines fit into the 200 ms of idle time. If they counted as data from upstream,
    // the idle limit would never be reached and the reply would go on until the total time.
    timings.keep_alive = 1ms;
    timings.idle = 200ms;
  });
  ollama.reply(endless("{}\n", 1h));
  const std::string stream = body_of(chat());
  EXPECT_THAT(stream, HasSubstr("{}\n\n"));
  EXPECT_THAT(stream, EndsWith("keine weiteren Daten.\",\"code\":\"upstream_timeout\"}\n"));
}

TEST_F(Gateway, TheTotalTimeEndsAnAnswerThatKeepsComing) {
  serve([](RelayTimings& timings) { timings.total = 50ms; });
  ollama.reply(endless("{}\n", 1ms));
  // For the chat that is not streamed: white space keeps arriving but never makes up an answer.
  ollama.reply(endless(" ", 1ms));
  // A streamed reply has already sent its head, so the error comes as its last line. The other
  // reply can still carry it in the header.
  EXPECT_THAT(body_of(chat()), EndsWith("\"code\":\"upstream_timeout\"}\n"));
  EXPECT_EQ(error_of(chat(R"(,"stream":false)")), "upstream_timeout");
}

TEST_F(Gateway, ASiteThatStopsReadingLosesItsPlaceAtTheTotalTime) {
  serve([](RelayTimings& timings) { timings.total = 500ms; });
  // Half a megabyte at a time with no pause soon fills the socket's buffers, after which the
  // gateway's writes wait for a reader.
  ollama.reply(endless('"' + std::string(500'000, 'x') + "\"\n", 0ms));
  HttpExchange unread = client.start(chat());
  ASSERT_TRUE(loop.run(unread.head()));
  // The unread exchange is still open at this point, so its place comes free through the total
  // time and not through a closed connection.
  EXPECT_TRUE(loop.run(state->text_admission.admit(ChatPriority::Interactive)));
}

TEST_F(Gateway, ProbesOllamaOnlyAfterItHasFailed) {
  serve();
  // Nothing is scripted yet, so this request fails and marks Ollama as unreachable. The chat after
  // it probes first and fails as well.
  EXPECT_EQ(error_of(request("/api/version")), "ollama_unavailable");
  EXPECT_EQ(error_of(chat()), "ollama_unavailable");

  // Answers the probe made before the first of the two chats. The second chat needs none, as
  // Ollama is known to be up again.
  ollama.reply(200, R"({"version":""})");
  for (int count = 0; count < 2; ++count) {
    ollama.reply(200, R"({"done":true})");
    EXPECT_THAT(body_of(chat()), StartsWith(R"({"done":true})"));
  }
  // One version request, one failed probe, one good probe and two chats.
  EXPECT_EQ(ollama.requests().size(), 5U);
}

TEST_F(Gateway, TranslatesOllamasFailuresOnTheModelRoutes) {
  serve();
  const std::tuple<HttpRequest, std::uint16_t, const char*, const char*> cases[] = {
      {request("/api/tags"), 500, "{}", "upstream_error"},
      {request("/api/tags"), 200, "<html>", "upstream_error"},
      {request("/api/show", R"({"model":"m"})"), 404, "{}", "model_not_available"},
      {request("/api/show", R"({"model":"m"})"), 200, "<html>", "upstream_error"},
  };
  for (const auto& [outgoing, status, body, code] : cases) {
    ollama.reply(status, body);
    EXPECT_EQ(error_of(outgoing), code) << outgoing.url << ' ' << status;
  }
  // Entries that are no object or have no text as a name are left out without failing the list,
  // and a path is not passed on.
  ollama.reply(200, R"({"models":[7,{"name":7},{"size":1,"path":"/m","name":"m"}]})");
  EXPECT_EQ(body_of(request("/api/tags")), R"({"models":[{"size":1,"name":"m"}]})");
}

TEST_F(Gateway, AChatWithoutAPriorityStandsBackForAnImage) {
  serve();
  // Gives the machine to an image first, so that the chat meets a guard that is already taken.
  ASSERT_EQ(state->guard.admit_image_start("job"), ImageStartVerdict::Admitted);
  const HttpResponse reply = fetch(chat());
  EXPECT_EQ(reply.body.view(), R"({"error":"Der Connector ist ausgelastet."})");
  EXPECT_EQ(reply.headers.find("retry-after"), "5");
}

TEST_F(Gateway, PutsTheSecurityHeadersOnceOnEveryReply) {
  serve();
  // These two replies are for the two chats; the pings and the refused requests do not reach
  // Ollama.
  ollama.reply(200, R"({"done":true})");
  ollama.reply(200, R"({"done":true})");
  HttpRequest stranger = request("/brisal/v1/ping");
  stranger.headers.set("Authorization", "Bearer x");
  HttpRequest unreadable = request("/brisal/v1/ping");
  // A space is not allowed in a header name, so this request already fails while it is being read,
  // before any route is chosen.
  unreadable.headers.add("Bad Name", "x");
  for (HttpRequest& outgoing :
       std::vector{request("/brisal/v1/ping"), chat(), chat(R"(,"stream":false)"),
                   std::move(stranger), std::move(unreadable)}) {
    // Copied because the request is moved away before the messages below use its URL.
    const std::string url = outgoing.url;
    const HttpResponse reply = fetch(std::move(outgoing));
    for (const char* name :
         {"Brisal-Connector-Protocol", "cache-control", "x-content-type-options"}) {
      EXPECT_EQ(reply.headers.count(name), 1U) << url << ' ' << reply.status << ' ' << name;
    }
  }
}

TEST_F(Gateway, WritesOneLineForAChatOnceItsReplyIsWithTheSocket) {
  serve();
  struct Line {
    std::string text;
    bool after_reply;
  };
  std::vector<Line> lines;
  asio::io_context io;
  // A plain socket, because available() shows whether reply bytes have arrived without reading
  // them.
  std::optional<asio::ip::tcp::socket> site;
  // The loop that would send the reply waits while the line is being written.
  set_log_output(LogFilter::standard(), [&](std::string_view line) {
    lines.push_back({std::string(line), eventually([&] { return site->available() > 0; })});
  });
  // Declared after the lines and the socket, so that the log output which refers to them is
  // replaced before they are destroyed.
  const ScopeExit stop_logging{[] { set_log_output(*LogFilter::parse("off"), nullptr); }};

  const auto ask = [&](std::string answer) {
    ollama.reply(200, std::move(answer));
    site.emplace(io).connect({asio::ip::address_v4::loopback(), server->port()});
    const std::string body =
        R"({"model":"m","messages":[{"role":"user","content":""}],"stream":false})";
    asio::write(*site, asio::buffer(fmt::format("POST /api/chat HTTP/1.1\r\n"
                                                "Host: 127.0.0.1:{}\r\n"
                                                "Authorization: Bearer {}\r\n"
                                                "Content-Length: {}\r\n\r\n{}",
                                                server->port(), token, body.size(), body)));
    // The gateway only works while the loop runs, so clearing here, after the request is written,
    // cannot lose its line.
    lines.clear();
    EXPECT_TRUE(loop.run(comes_true([&] { return !lines.empty(); })));
    return lines;
  };
  const auto written_after_reply = [](const char* fields, const char* chat) {
    return testing::AllOf(
        testing::Field(&Line::text, testing::AllOf(HasSubstr(fields), HasSubstr(chat))),
        testing::Field(&Line::after_reply, true));
  };
  EXPECT_THAT(ask(R"({"done":true})"),
              ElementsAre(written_after_reply(
                  R"(INFO gateway: request route="chat" status=200 duration_ms=)",
                  R"( stream=false e2e=false ok=true model="m" upstream_ms=)")));
  // Ollama's 200 does not decide the result: an answer that is not done is logged as 502 with
  // ok=false.
  EXPECT_THAT(ask(R"({"done":false})"),
              ElementsAre(written_after_reply(R"(route="chat" status=502 duration_ms=)",
                                              R"( stream=false e2e=false ok=false model="m" )")));
}

TEST_F(Gateway, AsksForUnknownModelsAtMostEveryTenSeconds) {
  serve();
  // Asks Ollama, which has no reply ready. The failed attempt counts too, so the next one has to
  // wait ten seconds.
  EXPECT_FALSE(knows("new"));
  // Spaces around the name are ignored and a missing tag means latest, so this finds "m:latest".
  EXPECT_TRUE(knows(" m ")) << "a failed refresh keeps the cache";
  ollama.reply(200, R"({"models":[{"name":"new"}]})");
  clock.advance(9s);
  EXPECT_FALSE(knows("new"));
  clock.advance(1s);
  EXPECT_TRUE(knows("new"));
  // A successful refresh replaces the whole list, and "m" is not in the new one.
  EXPECT_FALSE(knows("m"));

  clock.advance(10s);
  // Disabled names match with or without the latest tag, on either side.
  state->model_cache.set_disabled_models({"new:latest", "absent"});
  EXPECT_FALSE(knows("new") || knows("absent:latest"));
  // The failed request, the refresh after ten seconds, and a single one for both lookups after ten
  // more.
  EXPECT_EQ(ollama.requests().size(), 3U);
}

}  // namespace
}  // namespace brisal_connector_core
