/*
 * Checks the diagnostics report built from a plain input struct: which log lines it keeps, what it
 * redacts, and how it writes addresses and times. Some tests feed it hand-made lines, while others
 * capture what the real log writes and pass that on. Held secrets and the log output are state of
 * the whole process, so the tests tie both to scoped objects, and the scope in which a secret
 * lives decides what a report may show.
 */
#include "diagnostics/report.hpp"

#include <gtest/gtest.h>

#include "base/log.hpp"
#include "gateway/request_log.hpp"
#include "redaction/held_secrets.hpp"
#include "redaction/redact.hpp"
#include "support/eventually.hpp"
#include "support/wall_time.hpp"

namespace brisal_connector_core {
namespace {

TEST(DiagnosticsReport, KeepsTheNewestLinesAndRedactsEveryText) {
  DiagnosticsInput input;
  for (int line = 0; line <= 500; ++line) input.log_lines.push_back(std::to_string(line));
  // The secret goes into the newest line because that one survives the limit. Of 501 lines, 500
  // are kept, so "0" drops out, "1" becomes the front and one line is counted as left out.
  input.log_lines.back() = "sent Bearer abcdefgh12345678";
  input.status.models = {{.name = "bac_gt_abcdefgh", .capabilities = {"K7MP-Q2XW"}}};
  input.status.site = {.last_error = "ticket=abcdefgh"};

  const Json report = build_diagnostics_report(input);
  const JsonArray& logs = report.at("logs").as_array();
  ASSERT_EQ(logs.size(), 500u);
  EXPECT_EQ(logs.front(), "1");
  EXPECT_EQ(logs.back(), "sent [REDACTED]");
  EXPECT_EQ(report.at("logs_left_out"), 1);
  EXPECT_EQ(report.at_pointer("/ollama/models/0/name"), "[REDACTED]");
  EXPECT_EQ(report.at_pointer("/ollama/models/0/capabilities/0"), "[REDACTED]");
  EXPECT_EQ(report.at_pointer("/wordpress/current/last_error"), "ticket=[REDACTED]");
}

/// Lines as the log writes them.
class LoggedLines {
 public:
  // The callback captures this object, which is why copying is disabled and the destructor
  // replaces the output before the vector goes away.
  LoggedLines() {
    set_log_output(LogFilter::standard(), [this](std::string_view line) {
      // Cuts the trailing line breaks. For a line of nothing else, the search returns npos, and
      // adding one wraps to zero, which gives an empty string.
      lines.emplace_back(line.substr(0, line.find_last_not_of('\n') + 1));
    });
  }
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;
  ~LoggedLines() { set_log_output(*LogFilter::parse("off"), nullptr); }

  std::vector<std::string> lines;
};

// The log's lines were redacted as they were written. A short secret held then or since, such as a
// tunnel token that spells a level, a year or a digit, does not take the log's own words from them
// again; a long one held since still goes.
TEST(DiagnosticsReport, ExportsTheLogsLinesAsTheyWereWrittenButForLongSecretsHeldSince) {
  std::vector<std::string> written;
  {
    // The capture ends with this block, before any secret of this test is held, so the lines are
    // written with their words intact.
    const LoggedLines logged;
    log_info("runtime", "started", {{"version", "0.1.7"}});
    log_warn("site", "refused", {{"message", "Fehler INFO 2026"}});
    written = logged.lines;
  }
  const HeldSecret long_one("bac_gt_" + std::string(43, 'Q'));
  DiagnosticsInput input;
  input.log_lines = written;
  input.log_lines.push_back("sent bac_gt_" + std::string(43, 'Q'));
  // Each value occurs in the captured lines or may be part of them, as "1" is in "0.1.7". The
  // secret is released at the end of each pass, so one short secret is held at a time beside the
  // long one.
  for (const std::string_view short_one : {"INFO", "2026", "1", "started", "0.1.7"}) {
    const HeldSecret held(short_one);
    const Json report = build_diagnostics_report(input);
    const JsonArray& logs = report.at("logs").as_array();
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0], Json(written[0])) << short_one;
    EXPECT_EQ(logs[1], Json(written[1])) << short_one;
    EXPECT_EQ(logs[2], "sent [REDACTED]") << short_one;
  }
  // The site's own text in the report is read as a text from outside.
  const HeldSecret held("INFO");
  // The same word that stays in a log line is masked here, because this field gets no exemption
  // for short secrets.
  input.status.site = {.last_error = "Fehler INFO"};
  EXPECT_EQ(build_diagnostics_report(input).at_pointer("/wordpress/current/last_error"),
            "Fehler [REDACTED]");
}

TEST(DiagnosticsReport, KeepsTheSitesAndTheTunnelsLinesAheadOfStrangersRefusals) {
  LoggedLines logged;
  EventLoop loop;
  RequestLog requests{system_clock()};
  const auto turned_away = [&](int count) {
    for (int request = 0; request < count; ++request)
      requests.record_turned_away("ping", 401, now());
  };
  log_warn("heartbeat", "heartbeat failed", {{"reason", "network"}});
  log_info("tunnel", "endpoint verified");
  turned_away(300);
  RequestLog::record("chat", 200, now());
  turned_away(300);
  // The loop runs before the last line is written and the lines are copied, so that work posted to
  // it by the calls above can still add its lines.
  loop.run(after_posted_steps());
  log_info("cloudflared", "tunnel event", {{"event", "connection_registered"}});
  const std::vector<std::string> lines = logged.lines;

  // There are 604 lines: two at the start, two bursts of 300 refusals, one chat request and one
  // tunnel event. With room for 500, 104 must go, and those are indexes 2 to 105, right after the
  // two opening lines.
  const Json flooded = build_diagnostics_report({.log_lines = lines});
  // The newest refusals fill the room that is left, and all keep their order.
  std::vector<std::string> kept(lines.begin() + 106, lines.end());
  kept.insert(kept.begin(), {lines[0], lines[1]});
  ASSERT_EQ(kept.size(), 500u);
  EXPECT_EQ(flooded.at("logs"), to_json(kept));
  EXPECT_EQ(flooded.at("logs_left_out"), 104);

  // A quiet log goes out as it is.
  const std::vector<std::string> quiet(lines.begin(), lines.begin() + 2);
  const Json report = build_diagnostics_report({.log_lines = quiet});
  EXPECT_EQ(report.at("logs"), to_json(quiet));
  // When nothing is dropped the key is absent, not zero.
  EXPECT_FALSE(report.as_object().contains("logs_left_out"));
}

// The comparison is by exact text, so a trailing slash or the IPv6 loopback already counts as a
// changed address.
TEST(DiagnosticsReport, TellsOnlyTheExactDefaultOllamaAddressAsDefault) {
  const std::pair<std::string, bool> cases[] = {
      {"http://127.0.0.1:11434", true},
      {"http://127.0.0.1:11434/", false},
      {"http://[::1]:11434", false},
  };
  for (const auto& [url, is_default] : cases) {
    const Json report = build_diagnostics_report({.config = {.ollama_url = url}});
    EXPECT_EQ(report.at_pointer("/ollama/url_is_default"), is_default) << url;
  }
}

TEST(DiagnosticsReport, IsStampedWithoutTrailingZeros) {
  // The fractions run from none to nine digits. The years 1678 and 2261 lie near the ends of what
  // a signed 64-bit count of nanoseconds since 1970 can hold, and the early one also tests a
  // fraction on a time before 1970.
  for (const char* stamp : {"2026-01-02T03:00:00Z", "2026-01-02T03:04:50.5Z",
                            "2026-01-02T03:04:05.000001Z", "2026-01-02T03:04:05.000000001Z",
                            "1678-01-01T00:00:00.123456789Z", "2261-12-31T23:59:59.99999999Z"}) {
    EXPECT_EQ(build_diagnostics_report({.time = wall_time_of(stamp)}).at("generated_at"), stamp);
  }
  // The file name cuts the fraction instead of rounding it, so 05.9 seconds gives 05.
  EXPECT_EQ(diagnostics_file_name(wall_time_of("2026-01-02T03:04:05.9Z")),
            "brisal-ai-connector-diagnose-20260102-030405.json");
}

}  // namespace
}  // namespace brisal_connector_core
