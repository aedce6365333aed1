/*
 * Holds the JSON reader and writer to one canonical text for each value. Fixed cases cover
 * spelling, numbers, nesting and refusals, while generated strings and doubles search for places
 * that a list would miss. The ordinary, the secret and the reusable line variants are run on the
 * same input and must agree.
 */
#include "base/json.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace brisal_connector_core {
namespace {

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(Json, RewritesTextsInTheirCanonicalForm) {
  // A repeated key keeps its first place but takes the last value, so `a` becomes {"c":3} ahead of
  // `b`. An integer beyond 64 bits turns into a double, and a double keeps a decimal point or an
  // exponent, so that 3.0 stays distinct from 3.
  const std::pair<std::string, std::string> cases[] = {
      {R"( {"b": 1, "a": [true, null, {}], "": []} )", R"({"b":1,"a":[true,null,{}],"":[]})"},
      {R"({"a":1,"b":2,"a":{"c":3}})", R"({"a":{"c":3},"b":2})"},
      {R"("\"\\\/\b\t\n\f\r\u0001\u001F\u007f\u00fc\ud83d\ude00")",
       "\"\\\"\\\\/\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\u00fc\U0001F600\""},
      {"[0.7,3.0,3,-2.5e0,1e15,1e16,1.5e300,0.00001,0.000001,-0,1e-999]",
       "[0.7,3.0,3,-2.5,1000000000000000.0,1e16,1.5e300,0.00001,1e-6,-0.0,0.0]"},
      {"[18446744073709551615,-9223372036854775808,18446744073709551616]",
       "[18446744073709551615,-9223372036854775808,1.8446744073709552e19]"},
      {"-12.5", "-12.5"},
      {nested_arrays(127), nested_arrays(127)},
  };
  // One parser serves all cases and is given a broken line before each, so anything left over from
  // a failure would spoil the next result.
  JsonLineParser reused;
  for (const auto& [text, canonical] : cases) {
    EXPECT_EQ(write_json(parse_json(text).value()), canonical);
    EXPECT_EQ(write_secret_json(parse_secret_json(text).value()).view(), canonical);
    EXPECT_EQ(reused.parse("[\"broken\\n"), nullptr);
    ASSERT_NE(reused.parse(text), nullptr) << text;
    EXPECT_EQ(write_json(*reused.parse(text)), canonical);
  }
}

/// Texts of every length around the groups of eight that the writer looks at, with the characters
/// that it must escape at every place among those that it copies as they are.
TEST(Json, WritesDrawnTextsWithEachSpecialCharacterEscaped) {
  const std::pair<std::string_view, std::string_view> pieces[] = {
      {"a", "a"},
      {" ", " "},
      {"\x7f", "\x7f"},
      {"\u00fc", "\u00fc"},
      {"\U0001F600", "\U0001F600"},
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\n", "\\n"},
      {"\x01", "\\u0001"},
      {"\x1f", "\\u001f"},
      {"\t", "\\t"},
  };
  // The fixed seed draws the same texts in each run, so a failure can be repeated.
  std::mt19937 draw(39);
  for (int text_number = 0; text_number < 5000; ++text_number) {
    std::string text;
    std::string written = "\"";
    const auto length = std::uniform_int_distribution<std::size_t>(0, 40)(draw);
    // The length is a lower bound: a four-byte character drawn at 39 bytes ends the text at 43.
    while (text.size() < length) {
      // Mostly plain letters, so that most groups of eight hold nothing to escape.
      const auto& [piece, escaped] =
          draw() % 4 != 0 ? pieces[0] : pieces[draw() % std::size(pieces)];
      text += piece;
      written += escaped;
    }
    written += '"';
    ASSERT_EQ(write_json(Json(std::string_view(text))), written);
    ASSERT_EQ(write_secret_json(Json(std::string_view(text))).view(), written);
  }
}

TEST(Json, RefusesWhatIsNotJson) {
  // The depth limit lies between 127, accepted above, and 128. The four million brackets check
  // that the reader stops at that limit instead of exhausting the stack.
  const std::string cases[] = {"",
                               "{} {}",
                               "[1,]",
                               "\xEF\xBB\xBF{}",
                               "1e999",
                               "01",
                               "\"\xFF\"",
                               R"("\ud800")",
                               "{\"\xFF\":1}",
                               "/**/1",
                               "\"a\nb\"",
                               nested_arrays(128),
                               std::string(4'000'000, '[')};
  for (const std::string& text : cases) EXPECT_FALSE(parse_json(text)) << text.substr(0, 20);
}

TEST(Json, EveryDoubleSurvivesWritingAndReading) {
  std::mt19937_64 random(1);
  for (int round = 0; round < 20'000; ++round) {
    // Even rounds take any bit pattern and so reach extreme exponents; odd rounds take everyday
    // values from 0 to 1000.
    const double number = round % 2 == 0 ? std::bit_cast<double>(random())
                                         : std::generate_canonical<double, 53>(random) * 1000;
    // JSON has no form for infinity or NaN, which random bits can produce.
    if (!std::isfinite(number)) continue;
    ASSERT_EQ(parse_json(write_json(Json(number))).value().as_double(), number);
  }
}

TEST(Json, PrettyTextIndentsByTwoAndKeepsEmptyContainersOnOneLine) {
  EXPECT_EQ(write_json(*parse_json(R"({"a":[1,{"b":[]}],"c":{}})"), JsonStyle::Pretty),
            "{\n  \"a\": [\n    1,\n    {\n      \"b\": []\n    }\n  ],\n  \"c\": {}\n}");
}

}  // namespace
}  // namespace brisal_connector_core
