/*
 * Checks what keeps secrets out of the log: the text patterns, the shortened excerpts, JSON
 * values, and the finished line with its filter. The redaction functions are called directly with
 * tables of inputs and results. The log tests put a sink in place that collects lines, or question
 * a parsed LogFilter without writing anything.
 */
#include "base/log.hpp"

#include <gmock/gmock.h>

#include "base/clock.hpp"
#include "redaction/redact.hpp"

namespace brisal_connector_core {
namespace {

TEST(Redact, RemovesEveryKindOfSecretAndNothingElse) {
  // Each row holds the text, its redacted form and whether looks_like_secret objects to it. The
  // two judgements differ on purpose-built rows: codes such as ABCD-2345 and the path part `eyJob`
  // are masked, yet do not count as secrets.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"a bac_gt_Ab-_9 b", "a [REDACTED] b", true},
      {"BAC_GT_ABCDEF bac_gt_abc", "BAC_GT_ABCDEF bac_gt_abc", false},
      {"Authorization:\u00A0Bearer abc, next", "Authorization:\u00A0[REDACTED], next", true},
      {"BEARER\u2003abcd.efg== x", "[REDACTED] x", true},
      {"bearer abcdefg", "bearer abcdefg", false},
      {"eyJhbGciOiJ9.e30.c2ln!", "[REDACTED]!", true},
      {"eyJhIjoiMTIzNDU2Nzg5MCJ9+abc/defSECRETPART== x", "[REDACTED] x", true},
      {"eyJhIjoiMTIzNDU2Nzg5MCJ9===b", "[REDACTED]=b", true},
      // A token never begins inside a word; only redaction takes "+", "/" and "=".
      {"hf.co/surveyJobs/llama3 heyJudeAssistant", "hf.co/surveyJobs/llama3 heyJudeAssistant",
       false},
      {"/srv/eyJhbGciOiJIUzI1NiJ9/x _eyJhbGciOiJ9", "/srv/[REDACTED] _[REDACTED]", true},
      {"org/eyJob/llama3", "org/[REDACTED]", false},
      {"eyJhIjoiMTIzNDU2Nzg5MCJ9==eyJhIjoiMTIzNDU2Nzg5MCJ9", "[REDACTED][REDACTED]", true},
      {"ABCD-2345 EFGH-6789\nJKMN-PQRS", "[REDACTED] [REDACTED]\n[REDACTED]", false},
      {"xABCD-2345 abcd-2345 ABCD-2345-", "xABCD-2345 abcd-2345 ABCD-2345-", false},
      {R"(my_token="abcdef" sig = a/b+c= code:12345)",
       R"(my_token="[REDACTED]" sig = [REDACTED] code:12345)", false},
  };
  for (const auto& [text, redacted, is_secret] : cases) {
    EXPECT_EQ(redact_text(text), redacted);
    EXPECT_EQ(looks_like_secret(text), is_secret) << text;
  }
  // A control character hides a token from the patterns where it splits one, and where it is all
  // that parts one from the word before; the cut comes last, so that it leaves no part of a token.
  const std::string padding(53, 'x');
  // The padding and a space take 54 characters and the mark 10, which fills the limit of 64
  // exactly. Cutting first would leave only `bac_gt_ab` of the first token, too short to be
  // recognised. The limit counts characters, not bytes: the text ending in an umlaut has 12
  // characters in 13 bytes and stays whole.
  const std::tuple<std::string, std::size_t, std::string> excerpts[] = {
      {padding + " bac_gt_ab\x01" + "cdefghijklmnop", 64, padding + " [REDACTED]"},
      {padding + " Bearer abcdefghijk", 64, padding + " [REDACTED]"},
      {"Bearer\tk9PqR7sT2wXyZ0aB", 64, "[REDACTED]"},
      {"Token\neyJhIjoiMTIzNDU2Nzg5MCJ9+abc/defSECRETPART==", 64, "Token[REDACTED]"},
      {"Code\nABCD-EFGH", 64, "Code[REDACTED]"},
      {"code\a_expired", 64, "code_expired"},
      {"N\ao use for \xC3\xA4", 12, "No use for \xC3\xA4"},
      {"bac_ct_abcd\x01"
       "efghijklmnopqrstuvwxyz0123456789",
       300, "[REDACTED]"},
      {"Authorization:\x01"
       "Bearer k9PqR7sT2wXyZ0aB",
       64, "Authorization:[REDACTED]"},
      {"Blog \x1B[32meyJhbGciOiJIUzI1NiJ9", 64, "Blog [REDACTED]"},
      {"eyJhbGciOiJIUzI1Ni\r\nJ9.eyJzdWIiOiJ4In0", 64, "[REDACTED]"},
  };
  for (const auto& [text, max_chars, excerpt] : excerpts) {
    EXPECT_EQ(redacted_excerpt(text, max_chars), excerpt) << text;
  }
  // Only values are redacted, at any depth; a key stays as it is even when it looks like a token.
  EXPECT_EQ(write_json(redact_json(*parse_json(R"({"bac_gt_abcd":[1,{"a":"bac_ct_abcd"}]})"))),
            R"({"bac_gt_abcd":[1,{"a":"[REDACTED]"}]})");
}

TEST(Log, WritesOneRedactedLineAnEvent) {
  std::vector<std::string> lines;
  // The sink refers to the local vector, so it must be replaced before the test returns.
  set_log_output(LogFilter::standard(), [&](std::string_view line) { lines.emplace_back(line); });
  // An escaped tab or quote beside a secret must not hide it.
  log_info("gateway", "request",
           {{"route", "a\"\n"},
            {"n", -2},
            {"ok", true},
            {"v", Bare{"1.0"}},
            {"token", "abcdefg"},
            {"why", "Bearer\ts3cr3tvalue99 token=\"abcdef\""},
            {"from",
             "bac_ct_abcd\x01"
             "efghijklmnop\r\n"},
            {"cause", std::make_error_code(std::errc::permission_denied)},
            {"none", std::error_code()}});
  // Under the standard filter neither this event nor the next one gets through, which leaves the
  // single line counted below.
  log_debug("gateway", "too quiet");
  log_info("http", "too quiet");
  // The output is shared by the whole process, so it is switched off here, before `lines` goes out
  // of scope.
  set_log_output(*LogFilter::parse("off"), nullptr);

  ASSERT_EQ(lines.size(), 1U);
  // A timestamp with microseconds and a final Z takes 27 characters: 19 for date and time, 7 for
  // the fraction, 1 for the Z.
  EXPECT_TRUE(parse_rfc3339(lines[0].substr(0, 27)));
  // The value of `token` is masked for its key's sake. In `from` the control character inside the
  // secret goes with it, while the line ending after it survives in escaped form. An error code
  // appears as category and number, and an empty one as empty text.
  EXPECT_EQ(lines[0].substr(27),
            "  INFO gateway: request route=\"a\\\"\\n\" n=-2 ok=true v=1.0 token=\"[REDACTED]\" "
            "why=\"[REDACTED] token=\\\"[REDACTED]\\\"\" from=\"[REDACTED]\\r\\n\" "
            "cause=\"generic:13\" none=\"\"\n");
}

TEST(Log, TheMostSpecificDirectiveHolds) {
  // A bare level is the default for targets without an entry of their own, so `app` falls under
  // warn. Empty entries are skipped, and a level may be in capitals.
  const auto filter = LogFilter::parse("tunnel=off,warn,,gateway=DEBUG").value();
  EXPECT_TRUE(filter.admits(LogLevel::Debug, "gateway"));
  EXPECT_FALSE(filter.admits(LogLevel::Info, "app"));
  EXPECT_FALSE(filter.admits(LogLevel::Error, "tunnel"));
  EXPECT_FALSE(LogFilter::parse("")->admits(LogLevel::Info, "app"));
  // One unknown level spoils the whole filter, even beside a valid entry.
  EXPECT_FALSE(LogFilter::parse("info,gateway=loud"));
}

}  // namespace
}  // namespace brisal_connector_core
