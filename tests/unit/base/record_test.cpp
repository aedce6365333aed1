/*
 * Decodes JSON into two described structs and encodes them again, to fix what the record rules
 * accept and the one form that is written. `Whole` shows defaulted and omitted fields, and the
 * nested `Piece` a renamed field and a closed set of keys.
 */
#include "base/record.hpp"

#include <gtest/gtest.h>

namespace brisal_connector_core {
namespace {

BOOST_DEFINE_ENUM_CLASS(Check, Off, NeedsReview)

struct Piece {
  std::int8_t level = 0;
  static constexpr RecordRules rules{.renamed = "level=Level", .closed = true};
};
BOOST_DESCRIBE_STRUCT(Piece, (), (level))

struct Whole {
  std::uint16_t port = 0;
  Check check = Check::Off;
  std::optional<std::string> note;
  std::map<std::string, Piece> pieces;
  Json extra;
  static constexpr RecordRules rules{.defaulted = "check pieces extra",
                                     .omitted_when_empty = "note pieces"};
};
// The order here is also the order of the array form and of the written keys.
BOOST_DESCRIBE_STRUCT(Whole, (), (port, check, note, pieces, extra))

TEST(Record, ReadsEveryAcceptedFormAndWritesOne) {
  // A repeated key is harmless when it is unknown or belongs to a map, where the last one wins:
  // `b` ends with level 3.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"port":1})", R"({"port":1,"check":"off","extra":null})"},
      {R"([65535,"needs_review","n"])",
       R"({"port":65535,"check":"needs_review","note":"n","extra":null})"},
      {R"({"x":1,"x":2,"note":null,"check":{"needs_review":null},"port":1})",
       R"({"port":1,"check":"needs_review","extra":null})"},
      {R"({"port":1,"pieces":{"b":[1],"a":{"Level":-2},"b":[3]},"extra":[{"k":1,"k":2}]})",
       R"({"port":1,"check":"off","pieces":{"a":{"Level":-2},"b":{"Level":3}},"extra":[{"k":2}]})"},
  };
  for (const auto& [text, written] : cases) {
    const auto whole = decode_json<Whole>(text);
    ASSERT_TRUE(whole) << text;
    EXPECT_EQ(encode_json(*whole), written);
  }
}

TEST(Record, RefusesWhatBreaksItsRules) {
  // A repeated field is refused, as is null for `check`, although that field may be absent. 128
  // exceeds `level`, and the last array has six values for five fields.
  for (const char* text :
       {"{}", "[]", "7", R"({"port":65536})", R"({"port":-1})", R"({"port":1.0})",
        R"({"port":"1"})", R"({"port":null})", R"({"port":1,"port":1})",
        R"({"port":1,"check":null})", R"({"port":1,"check":"Off"})", R"({"port":1,"note":1})",
        R"({"port":1,"pieces":{"a":{"Level":1,"more":2}}})", R"({"port":1,"pieces":{"a":[128]}})",
        R"([1,"off",null,{},null,6])"}) {
    EXPECT_FALSE(decode_json<Whole>(text)) << text;
  }
}

}  // namespace
}  // namespace brisal_connector_core
