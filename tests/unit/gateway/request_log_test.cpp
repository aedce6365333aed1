/*
 * Collects the lines the request log writes and checks how many of them refused callers can cause,
 * and which are recognised as theirs. The fixture redirects the process-wide log into a vector,
 * and count runs the loop's posted steps before it looks, so that pending lines have arrived.
 */
#include "gateway/request_log.hpp"

#include <gmock/gmock.h>

#include "base/log.hpp"
#include "redaction/redact.hpp"
#include "support/eventually.hpp"
#include "support/manual_clock.hpp"

namespace brisal_connector_core {
namespace {

class RequestLogging : public testing::Test {
 protected:
  RequestLogging() {
    set_log_output(LogFilter::standard(),
                   [this](std::string_view line) { lines.emplace_back(line); });
  }
  RequestLogging(const RequestLogging&) = delete;
  RequestLogging& operator=(const RequestLogging&) = delete;
  // The log output captures this object, so it is replaced here, before the vector it writes to is
  // destroyed.
  ~RequestLogging() override { set_log_output(*LogFilter::parse("off"), nullptr); }

  [[nodiscard]] std::size_t count(std::string_view text) {
    loop.run(after_posted_steps());
    return std::ranges::count_if(
        lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  EventLoop loop;
  std::vector<std::string> lines;
  ManualClock clock;
  RequestLog log{clock};
};

TEST_F(RequestLogging, StrangersUseUpOnlyTheirOwnAllowance) {
  // The first 1000 are logged, the 1001st yields the one notice with unlogged_total=1, and the
  // last four leave no line.
  for (int request = 0; request < 1005; ++request) log.record_turned_away("ping", 401, now());
  EXPECT_EQ(count("request turned away"), 1000U);
  EXPECT_EQ(count(R"(too many refused requests to log each caller="stranger" unlogged_total=1)"),
            1U);

  // A site's refusals are still logged after strangers have used up their allowance.
  for (int request = 0; request < 5; ++request) log.record_site_refusal("chat", 429, now());
  EXPECT_EQ(count(R"(gateway: request route="chat" status=429)"), 5U);

  clock.advance(1h + 1s);
  log.record_turned_away("ping", 401, now());
  EXPECT_EQ(count("request turned away"), 1001U);
}

TEST_F(RequestLogging, TellsOnlyTheGatewaysOwnLinesOfStrangersApart) {
  log.record_turned_away("not_allowed", 403, now());
  RequestLog::record("ping", 200, now());
  log.record_site_refusal("ping", 429, now());
  // Lets the three posted lines arrive before the direct warnings, since the expected list depends
  // on the order.
  loop.run(after_posted_steps());
  // What others send is only ever quoted in a field.
  log_warn("heartbeat", "heartbeat failed", {{"reason", "x  INFO gateway: request turned away"}});
  // The same area and words at another level are not enough to be taken for a stranger's line.
  log_warn("gateway", "request turned away");

  std::vector<bool> turned_away;
  for (const std::string& line : lines) turned_away.push_back(is_turned_away_line(line));
  EXPECT_THAT(turned_away, testing::ElementsAre(true, false, false, false, false));
}

}  // namespace
}  // namespace brisal_connector_core
