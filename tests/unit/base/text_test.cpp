/*
 * Checks the text helpers, the reading and writing of RFC 3339 times, and URL parsing, largely
 * through tables of inputs and expected results. Two tests draw their inputs instead. The one over
 * bytes has a fixed seed and repeats exactly, while the one over times is seeded afresh on each
 * run, so the text printed on failure is what identifies the case.
 */
#include "base/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "base/url.hpp"
#include "support/wall_time.hpp"

namespace brisal_connector_core {
namespace {

TEST(Text, CountsAndCutsByCharacters) {
  EXPECT_EQ(trim("\u3000\u00A0 a b\t\u2028"), "a b");
  EXPECT_EQ(trim(" \n"), "");
  // `trim_ascii` removes the form feed but stops at the vertical tab, which it does not count as
  // white space.
  EXPECT_EQ(trim_ascii("\f\v a\r\n"), "\v a");
  // Five characters in ten bytes: two of one byte, two of two and one of four.
  EXPECT_EQ(count_chars("Grüß\U0001F600"), 5U);
  EXPECT_EQ(first_chars("Grüße", 3), "Grü");
  // Control characters are dropped before the count, so the limit of 3 is spent on the letters and
  // cuts off just the x.
  EXPECT_EQ(strip_control_chars("\aä\u009Fö\x7Füx", 3), "äöü");
  // The direction controls, and their neighbours in the code table.
  EXPECT_EQ(
      strip_control_and_direction_chars("\u2029\u202Aä\u202E\u202F\u2065\u2066\u2069\u206A\abc", 6),
      "\u2029ä\u202F\u2065\u206Ab");
  EXPECT_EQ(unicode_lower("ÄBİ"), "äbi\u0307");
}

// Read byte by byte, a text holds a control character exactly where reading it character by
// character finds one: over drawn bytes, valid sequences and invalid ones alike.
TEST(Text, TellsAControlCharacterByItsBytes) {
  // The edges of the control ranges and bytes that lead longer sequences. 0xC2 followed by 0x80 to
  // 0x9F is a control character, while the same second byte after 0xC3 is part of a letter. Evenly
  // drawn bytes would seldom form such pairs, so half of them come from this list.
  const unsigned char telling[] = {0x00, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0x9F, 0xA0,
                                   0xBF, 0xC2, 0xC3, 0xE2, 0xED, 0xF0, 0xF4, 'a'};
  std::mt19937_64 draw(11);
  for (int sample = 0; sample < 20000; ++sample) {
    std::string text;
    for (auto count = draw() % 8; count > 0; --count) {
      text +=
          static_cast<char>(draw() % 2 == 0 ? telling[draw() % std::size(telling)] : draw() % 256);
    }
    bool by_chars = false;
    // `take_char` shortens `rest`, and must do so for an invalid byte too, or the loop would not
    // end.
    for (std::string_view rest = text; !rest.empty();) by_chars |= take_char(rest).is_control();
    EXPECT_EQ(has_control_chars(text), by_chars) << testing::PrintToString(text);
  }
}

TEST(Text, FindsAndRepairsInvalidUtf8) {
  // An overlong form, a surrogate, a sequence cut short and a code point above U+10FFFF, then
  // stray bytes behind plain text, where a check that hurries through ASCII must still notice
  // them.
  for (const char* broken : {"\xC0\xAF", "\xED\xA0\x80", "a\xE2\x82", "\xF4\x90\x80\x80",
                             "a plain line, then\x80", "model=\"\xC3\"", "Ю\xFF"}) {
    EXPECT_FALSE(is_valid_utf8(broken)) << testing::PrintToString(broken);
    EXPECT_TRUE(is_valid_utf8(repair_utf8(broken)));
  }
  for (const char* valid : {"", "a plain line", "model=\"Größe\"", "Юля", "\x7F\U0010FFFF"}) {
    EXPECT_TRUE(is_valid_utf8(valid)) << testing::PrintToString(valid);
  }
  // One bad byte becomes one replacement character, and its neighbours stay.
  EXPECT_EQ(repair_utf8("ä\xFFz"), "ä\uFFFDz");
}

TEST(Time, ReadsAndWritesRfc3339) {
  // The second case crosses into March: 23:30 at an offset of -01:30 is 01:00 UTC on the next day.
  // The third shows that surplus digits are cut, not rounded, as .123456789 would otherwise end in
  // 7.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-12-26T17:00:05Z", "2026-12-26T17:00:05.000000Z"},
      {"2024-02-29t23:30:00.25-01:30", "2024-03-01T01:00:00.250000Z"},
      {"2261-01-01T00:00:00.123456789+00:00", "2261-01-01T00:00:00.123456Z"},
  };
  for (const auto& [text, utc] : cases) {
    EXPECT_EQ(format_rfc3339(wall_time_of(text), 6), utc);
  }
  EXPECT_EQ(format_rfc3339(wall_time_of("1678-01-01T00:00:00.000000009-00:00"), 9),
            "1678-01-01T00:00:00.000000009Z");
  // No 29 February in 2026, no hour 24, no missing offset, and no year with a sign.
  for (const char* text : {"2026-02-29T00:00:00Z", "2026-01-01T24:00:00Z", "2026-01-01T00:00:00",
                           "+010000-01-01T00:00:00Z", "-0001-01-01T00:00:00Z"}) {
    EXPECT_FALSE(parse_rfc3339(text)) << text;
  }
}

// Every log line begins with one: each field in its place, with its leading zeros, at any time.
TEST(Time, WritesEveryTimeAsItIsReadBack) {
  const WallTime time = wall_time_of("2026-01-02T03:04:05.060708091Z");
  // Digit counts outside 0 to 9 are brought to the nearer end: -1 writes no fraction and 12 writes
  // nine digits.
  const std::pair<int, const char*> cases[] = {
      {-1, "2026-01-02T03:04:05Z"},          {0, "2026-01-02T03:04:05Z"},
      {1, "2026-01-02T03:04:05.0Z"},         {6, "2026-01-02T03:04:05.060708Z"},
      {9, "2026-01-02T03:04:05.060708091Z"}, {12, "2026-01-02T03:04:05.060708091Z"},
  };
  for (const auto& [digits, text] : cases) EXPECT_EQ(format_rfc3339(time, digits), text) << digits;

  std::mt19937_64 draw(std::random_device{}());
  // From the second day of its span, whose first day begins before it.
  std::uniform_int_distribution<std::int64_t> since_epoch(
      (WallTime::min() + std::chrono::days(1)).time_since_epoch().count(),
      WallTime::max().time_since_epoch().count());
  for (int round = 0; round < 1000; ++round) {
    const WallTime drawn{std::chrono::nanoseconds(since_epoch(draw))};
    const std::string text = format_rfc3339(drawn, 9);
    const auto read = parse_rfc3339(text);
    ASSERT_TRUE(read) << text;
    // The parsed time keeps whole seconds and fraction apart, so they are added up before
    // comparing. Nine digits make the round trip exact to the nanosecond.
    ASSERT_EQ(read->second + read->fraction, drawn) << text;
  }
}

// Sites may send any four-digit year, and the count must neither overflow nor drop a second.
TEST(Time, CountsWholeSecondsToATimeOfAnyYear) {
  using std::chrono::seconds;
  const WallTime now = WallTime(1'800'000'000s) + 250ms;  // 2027-01-15T08:00:00.25Z
  // Counts are cut towards zero. From 08:00:00.25 to 08:00:01.2 is 0.95 seconds and gives 0, and
  // 0.95 seconds back gives 0 as well, not -1. The offset case is 08:00:03.5 in UTC, 3.25 seconds
  // on, and gives 3. The last rows pair the ends of `WallTime` with years it cannot hold itself.
  const std::tuple<WallTime, const char*, std::int64_t> cases[] = {
      {now, "2027-01-15T08:00:01.2Z", 0},
      {now, "2027-01-15T08:00:01.25Z", 1},
      {now, "2027-01-15T07:59:59.3Z", 0},
      {now, "2027-01-15T07:59:59.25Z", -1},
      {now, "2027-01-15T09:00:03.5+01:00", 3},
      {now, "0001-01-01T00:00:00Z", -63'935'596'800},
      {now, "0000-01-01T00:00:00Z", -63'967'219'200},
      {now, "9999-12-31T23:59:59Z", 251'602'300'798},
      {WallTime(-1s) - 250ms, "1970-01-01T00:00:00Z", 1},
      {WallTime::min(), "9999-12-31T23:59:59Z", 262'625'672'835},
      {WallTime::max(), "0001-01-01T00:00:00Z", -71'358'968'836},
  };
  for (const auto& [from, text, count] : cases) {
    EXPECT_EQ(whole_seconds_between(from, parse_rfc3339(text).value()), seconds(count)) << text;
  }
}

TEST(Url, NormalisesAndTellsLoopbackFromLookAlikes) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"HTTP://LOCALHOST:80/a/../b", "http://localhost", true},
      {"http://0x7f.1:8080", "http://127.0.0.1:8080", true},
      {"http://[0::1]", "http://[::1]", true},
      {"http://127.0.0.1.example.com", "http://127.0.0.1.example.com", false},
      {"https://127.0.0.1@Bücher.example", "https://xn--bcher-kva.example", false},
      {"http://[::ffff:127.0.0.1]", "http://[::ffff:7f00:1]", false},
  };
  for (const auto& [text, origin, loopback] : cases) {
    const Url url = Url::parse(text).value();
    EXPECT_EQ(url.origin(), origin);
    EXPECT_EQ(url.is_loopback(), loopback) << text;
  }
  for (const char* text :
       {"", "/relative", "http://", "https://xn--a.example.com", "http://a/\xFF"}) {
    EXPECT_FALSE(Url::parse(text)) << text;
  }
}

TEST(Url, KeepsAnEmptyQueryApartFromNoneAndDecodesForms) {
  EXPECT_EQ(Url::parse("http://a/?#")->query(), "");
  EXPECT_EQ(Url::parse("http://a/?#")->fragment(), "");
  EXPECT_EQ(Url::parse("http://a/")->query(), std::nullopt);
  // The reference starts from the folder /b/, so its two dots lead to the root.
  EXPECT_EQ(Url::parse("http://a/b/c")->join("../d?e")->text(), "http://a/d?e");
  // A plus sign is a space and %2B a plus. The empty piece between two ampersands is skipped, a
  // name without an equals sign gets an empty value, and the malformed %zz stays as written.
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"a b", "ü=+"}, {"c", ""}, {"c", "%zz"}};
  EXPECT_EQ(Url::parse("app://pair?a+b=%C3%BC=%2B&&c&c=%zz")->query_pairs(), pairs);
}

}  // namespace
}  // namespace brisal_connector_core
