/*
 * Checks how log lines reach the file and the list of recent lines, and what bounds each of them.
 * Most tests give a `LogSink` a temporary folder and write to it directly; the flood test goes
 * through the global log output instead. Rotation is decided when a sink is constructed, so the
 * tests create a new one to trigger it.
 */
#include "logging.hpp"

#include <gmock/gmock.h>

#include <algorithm>

#include "base/log.hpp"
#include "base/scope_exit.hpp"
#include "gateway/request_log.hpp"
#include "redaction/redact.hpp"
#include "support/eventually.hpp"
#include "support/links.hpp"
#include "support/temp_folder.hpp"

namespace brisal_ai_connector {
namespace {

using testing::ElementsAre;

class Logging : public testing::Test {
 protected:
  const TempFolder folder;
  const Path log = folder / "connector.log";
  const Path previous_log = folder / "connector.log.1";
};

TEST_F(Logging, AFileAboveFiveMebibytesIsSetAsideAtTheStart) {
  constexpr std::size_t limit = 5'242'880;
  put_file(previous_log, "older");
  put_file(log, std::string(limit, 'x'));

  // A file of exactly the limit stays in place and grows by one byte. Only the next sink finds it
  // too large and moves it, replacing the older copy.
  LogSink(folder.path()).write_log_line("\n");
  EXPECT_EQ(file_size(log), limit + 1);
  EXPECT_EQ(file_content(previous_log), "older");

  LogSink(folder.path()).write_log_line("fresh\n");
  EXPECT_EQ(file_content(log), "fresh\n");
  EXPECT_EQ(file_size(previous_log), limit + 1);
}

TEST_F(Logging, TheLastFiveHundredLinesAreKeptEvenWithoutAFile) {
  // A folder in the place of the log file keeps the sink from opening it.
  put_folder(log);
  LogSink sink(folder.path());
  sink.write_log_line("one\r\n\nthree");
  EXPECT_THAT(sink.recent_lines(), ElementsAre("one", "", "three"));

  // These 499 lines make 502 with the first three, so the two oldest drop out and "three" leads.
  for (int line = 4; line <= 502; ++line) sink.write_log_line(std::to_string(line) + '\n');
  const auto lines = sink.recent_lines();
  ASSERT_EQ(lines.size(), 500U);
  EXPECT_EQ(lines.front(), "three");
  EXPECT_EQ(lines.back(), "502");
}

TEST_F(Logging, AFloodOfStrangersKeepsToItsOwnRoom) {
  LogSink sink(folder.path());
  set_log_output(LogFilter::standard(),
                 [&sink](std::string_view line) { sink.write_log_line(line); });
  // The output refers to `sink`. Declared after it, this guard runs first and detaches the output
  // before the sink is destroyed.
  const ScopeExit stop_logging{[] { set_log_output(*LogFilter::parse("off"), nullptr); }};
  EventLoop loop;
  RequestLog requests{system_clock()};
  log_warn("heartbeat", "heartbeat failed", {{"reason", "network"}});
  for (int request = 0; request < 600; ++request) requests.record_turned_away("ping", 401, now());
  loop.run(after_posted_steps());
  log_info("tunnel", "endpoint verified");

  const auto lines = sink.recent_lines();
  // Of 600 refused requests 500 are kept, and the two ordinary lines remain beside them.
  ASSERT_EQ(lines.size(), 502U);
  EXPECT_THAT(lines.front(), testing::HasSubstr("heartbeat failed"));
  EXPECT_TRUE(std::all_of(lines.begin() + 1, lines.end() - 1, is_turned_away_line));
  EXPECT_THAT(lines.back(), testing::HasSubstr("endpoint verified"));
}

TEST_F(Logging, WritesThroughNoLink) {
  const Path elsewhere = folder / "elsewhere" / "connector.log";
  put_file(elsewhere, "");
  MAKE_LINK_OR_SKIP(elsewhere, log);
  MAKE_LINK_OR_SKIP(elsewhere.parent_path(), folder / "logs");
  LogSink(folder.path()).write_log_line("line\n");
  LogSink(folder / "logs").write_log_line("line\n");
  EXPECT_EQ(file_content(elsewhere), "");
}

}  // namespace
}  // namespace brisal_ai_connector
