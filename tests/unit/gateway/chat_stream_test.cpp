/*
 * Cuts an upstream reply into chosen chunks, feeds them to a ChatStream and compares the outcome
 * and the exact text passed on. One helper, relay, drives each case: it stops feeding at the first
 * outcome and asks finish_body for a verdict only if no chunk gave one. Most replies are built
 * from saying, which wraps content as one chat line, and from done, the line that completes a
 * reply.
 */
#include "gateway/chat_stream.hpp"

#include <gmock/gmock.h>

namespace brisal_connector_core {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using enum RelayOutcome;

struct Relayed {
  RelayOutcome outcome;
  std::string output;
};

Relayed relay(const std::vector<std::string>& chunks) {
  ChatStream stream(std::nullopt);
  std::optional<RelayOutcome> outcome;
  for (const std::string& chunk : chunks) {
    if (!outcome) outcome = stream.feed_body_chunk(chunk);
  }
  if (!outcome) outcome = stream.finish_body();
  return {*outcome, std::string(stream.output())};
}

std::string saying(std::string_view content) {
  return write_json(JsonObject{{"message", JsonObject{{"content", content}}}}) + '\n';
}

const std::string done = R"({"done":true})";

TEST(ChatStream, ForwardsLinesUntouchedWhereverTheChunksEnd) {
  const std::string body = "  {\"a\": 1.50,\"done\":1}\r\n \n[1]\n{ \"done\" : true }\n{}\n";
  // Each round sends one byte as a chunk of its own, so every place in the body is cut once, even
  // between the carriage return and the line feed. The blank line is dropped, a "done" of 1 ends
  // nothing, and what follows the true one is not passed on.
  for (std::size_t first = 0; first < body.size(); ++first) {
    const auto [outcome, output] =
        relay({body.substr(0, first), body.substr(first, 1), body.substr(first + 1)});
    EXPECT_EQ(outcome, Completed);
    EXPECT_EQ(output, "{\"a\": 1.50,\"done\":1}\n[1]\n" + done + '\n');
  }
}

TEST(ChatStream, JudgesALastLineWithoutALineFeed) {
  EXPECT_EQ(relay({done}).outcome, Completed);
  EXPECT_EQ(relay({R"({"done":tr)"}).outcome, UpstreamError);
  const auto [outcome, output] = relay({"{}"});
  EXPECT_EQ(outcome, Incomplete);
  EXPECT_EQ(output,
            "{}\n"
            R"({"error":"Die Antwort von Ollama war unvollständig.","code":"incomplete_response"})"
            "\n");
}

TEST(ChatStream, BoundsOnlyAnUnfinishedLine) {
  const std::string longest(1'048'576, ' ');
  // The second chunk makes the line longer than 1,048,576 bytes but also ends it, so it still
  // counts. One more space without a line feed is refused.
  EXPECT_EQ(relay({longest, done + '\n'}).outcome, Completed);
  EXPECT_THAT(relay({longest, " ", done + '\n'}).output, HasSubstr("zu lange Zeile"));
}

TEST(ChatStream, PassesOnOllamasWordsUnlessTheyMayNameAPath) {
  const auto error_line = [](const Json& error) {
    return relay({write_json(JsonObject{{"error", error}, {"done", true}})}).output;
  };
  const std::string longest(300, 'e');
  EXPECT_EQ(error_line(Json(longest)),
            R"({"error":")" + longest + R"(","code":"upstream_error"})" + '\n');
  for (const Json& error : JsonArray{Json(longest + 'e'), "no /home/a", R"(C:\a)", "", nullptr}) {
    EXPECT_THAT(error_line(error), HasSubstr("Ollama meldete einen Fehler."));
  }
}

TEST(ChatStream, EndsALoopOfWhiteSpaceOutsideOfStrings) {
  const std::string half(128, ' ');
  EXPECT_EQ(relay({saying(half), saying(half + 'x' + half), done}).outcome, Completed);
  // The first piece ends inside a string, on a backslash that escapes the quote opening the next
  // piece. The 384 spaces are therefore still inside the string.
  EXPECT_EQ(relay({saying(R"("\)"), saying('"' + half + half + half), done}).outcome, Completed);

  // Here the escaped backslash leaves the string closed, so the run goes on across both pieces:
  // 128 spaces, 128 more and a line feed. The bytes count whole pieces: 4 + 128, then 128 + 1 + 4,
  // makes 265.
  const auto [outcome, output] = relay({saying(R"("\\")" + half), saying(half + "\nrest"), done});
  EXPECT_EQ(outcome, WhitespaceLoop);
  EXPECT_THAT(output, EndsWith("\"code\":\"whitespace_loop\",\"response_bytes\":265}\n"));
}

TEST(ComputeTime, IsOursAndOnlyGivenWhenPlausible) {
  // Total less load, in whole milliseconds: 2500999999 - 500000000 is 2000999999 ns, cut to 2000.
  // The second and third cases lie one nanosecond apart, on either side of the largest value
  // given.
  const std::pair<std::string, std::string> cases[] = {
      {R"("total_duration":2500999999,"load_duration":500000000)", R"(,"compute_ms":2000)"},
      {R"("total_duration":86400000999999,"load_duration":0)", R"(,"compute_ms":86400000)"},
      {R"("total_duration":86400001000000,"load_duration":0)", ""},
      {R"("total_duration":1,"load_duration":2)", ""},
      {R"("total_duration":1.0,"load_duration":0)", ""},
      {R"("total_duration":1)", ""},
  };
  for (const auto& [durations, added] : cases) {
    // An upstream compute_ms is removed even where no value of our own takes its place.
    EXPECT_EQ(relay({R"({"compute_ms":1,"done":true,)" + durations + "}"}).output,
              R"({"done":true,)" + durations + added + "}\n");
  }
}

}  // namespace
}  // namespace brisal_connector_core
