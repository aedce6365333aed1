/*
 * Checks how an endpoint is recognized as the gateway and how its name is looked up over HTTPS
 * when the direct attempt fails. Two scripted servers play the endpoint and the resolver, and the
 * fixture queues a reply before it runs the probe on the event loop. The recorded requests then
 * tell whether the resolver was asked and whether the endpoint was contacted again.
 */
#include "endpoint/endpoint_probe.hpp"

#include <gmock/gmock.h>

#include "base/event_loop.hpp"
#include "base/json.hpp"
#include "support/scripted_server.hpp"

namespace brisal_connector_core {
namespace {

std::string answer_with(const std::vector<std::string>& addresses) {
  JsonArray answers{Json{{"type", 5}, {"data", "9.9.9.9"}}};
  for (const std::string& address : addresses) {
    answers.push_back({{"type", 1}, {"data", address}, {"TTL", 60}});
  }
  return write_json({{"Status", 0}, {"Answer", answers}});
}

class Probe : public testing::Test {
 protected:
  bool verify_against(HttpReply reply) {
    endpoint.reply(std::move(reply));
    // The path and query are there to be discarded: the probe must ask its own ping route,
    // whatever the URL holds.
    return loop.run(probe.verify(*Url::parse(endpoint.origin() + "/some/path?query"), pass));
  }

  std::vector<std::string> resolve_against(std::uint16_t status, std::string body) {
    resolver.reply(status, std::move(body));
    return loop.run(probe.resolve_via_doh("ai.example.com"));
  }

  const HttpHeader pass{"Check-Pass", "abc"};
  EventLoop loop;
  ScriptedServer endpoint;
  ScriptedServer resolver;
  // Declared after the resolver because its initializer needs that server's origin.
  EndpointProbe probe{resolver.origin() + "/dns-query"};
};

TEST_F(Probe, AcceptsOnlyTheGatewaysOwnRefusal) {
  EXPECT_TRUE(verify_against({401, {{"brisal-error-code", "unauthorized"}}}));
  EXPECT_EQ(endpoint.requests().at(0).path, "/brisal/v1/ping");
  EXPECT_EQ(endpoint.requests().at(0).headers.find("check-pass"), "abc");
  EXPECT_TRUE(resolver.requests().empty());

  // Wrong status, wrong code and missing header: each of the three replies fails in one respect,
  // and each sends the probe on to the resolver, hence the three requests counted below.
  EXPECT_FALSE(verify_against({200, {{"Brisal-Error-Code", "unauthorized"}}}));
  EXPECT_FALSE(verify_against({401, {{"Brisal-Error-Code", "forbidden"}}}));
  EXPECT_FALSE(verify_against({401}));
  EXPECT_EQ(resolver.requests().size(), 3u);
}

TEST_F(Probe, LetsNoResolverPointIntoThisComputer) {
  resolver.reply(200, answer_with({"127.0.0.1"}));
  EXPECT_FALSE(verify_against({502}));
  // The one request is the direct attempt. The loopback address from the resolver must not lead to
  // a second.
  EXPECT_EQ(endpoint.requests().size(), 1u);
}

TEST_F(Probe, KeepsTheGlobalAddressesInOrder) {
  const std::vector<std::string> global{"1.0.0.0",         "100.63.255.255", "100.128.0.0",
                                        "172.32.0.0",      "192.0.1.0",      "198.20.0.0",
                                        "223.255.255.255", "1.0.0.0"};
  // Special ranges, often at their edges, then texts that are not four plain decimal numbers up to
  // 255. "0177.0.0.1" is among them because some parsers read it as octal, which gives 127.0.0.1.
  std::vector<std::string> all{
      "0.1.2.3",        "10.255.0.1",   "100.127.255.255", "127.0.0.2",       "169.254.169.254",
      "172.31.255.255", "192.0.0.1",    "192.0.2.1",       "192.88.99.1",     "192.168.0.1",
      "198.19.255.255", "198.51.100.1", "203.0.113.1",     "224.0.0.0",       "255.255.255.255",
      "0177.0.0.1",     "1.2.3",        "1.2.3.256",       "2606:4700::1111", ""};
  all.insert(all.end(), global.begin(), global.end());
  EXPECT_EQ(resolve_against(200, answer_with(all)), global);
  EXPECT_EQ(resolver.requests().at(0).headers.find("Accept"), "application/dns-json");
}

TEST_F(Probe, TakesNothingFromAFailedOrOversizedAnswer) {
  std::string answer = answer_with({"1.2.3.4"});
  EXPECT_THAT(resolve_against(500, answer), testing::IsEmpty());
  EXPECT_THAT(resolve_against(200, R"({"Status":2,"Answer":[{"type":1,"data":"1.2.3.4"}]})"),
              testing::IsEmpty());
  // Trailing blanks keep the JSON valid, so size alone decides: 65,536 bytes pass and one more
  // does not.
  answer.resize(65'536, ' ');
  EXPECT_THAT(resolve_against(200, answer), testing::SizeIs(1));
  EXPECT_THAT(resolve_against(200, answer + " "), testing::IsEmpty());
}

TEST_F(Probe, StopsReadingAnEndlessAnswer) {
  constexpr std::size_t far_past_any_buffer = 256 * 1024 * 1024;
  std::size_t sent = 0;
  resolver.reply({.stream = [&sent](ReplyStream& stream) -> Task<> {
    const std::string blanks(4096, ' ');
    // The count grows only after a write completes. If the probe read on without a limit, it would
    // reach the full 256 MiB and the last check would fail.
    for (; sent < far_past_any_buffer; sent += blanks.size()) co_await stream.write(blanks);
  }});
  EXPECT_THAT(loop.run(probe.resolve_via_doh("ai.example.com")), testing::IsEmpty());
  EXPECT_LT(sent, far_past_any_buffer);
}

}  // namespace
}  // namespace brisal_connector_core
