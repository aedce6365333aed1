#include "redaction/held_secrets.hpp"

#include <gtest/gtest.h>

namespace brisal_connector_core {
namespace {

constexpr std::string_view token = "bac_ct_Ri31p5rWQ1UnwdMVLpMz5qMeyTUv";

TEST(HeldSecrets, MasksEveryRunOfEightOfTheirLettersAndDigitsWhateverStandsBetween) {
  const HeldSecret held(token);
  const HeldSecret code("ABC7K92P");
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"id Ri31p5rW", "id [REDACTED]"},
      {"x\u0001eyJRi3\u00021p5rWQ1UnwdMVLpMz5qMeyTUv", "x\u0001eyJ[REDACTED]"},
      {"Bearer\tRI31\u200bP5RW q1un-wdmv", "Bearer\t[REDACTED]"},
      {"Code ABC7\u00adK92P.", "Code [REDACTED]."},
      // A screen shows neither the escape sequence nor its letters and digits.
      {"Ri31\x1b[38;5;208mp5rW", "[REDACTED]"},
      {"Ri31\x1b]0;1\ap5rW", "[REDACTED]"},
      // Seven side by side, or eight with another letter among them, are no run of the secret.
      {"Ri31p5r", "Ri31p5r"},
      {"Ri31xp5rW", "Ri31xp5rW"},
      {"ABC7K92Q abc7 k92", "ABC7K92Q abc7 k92"},
  };
  for (const auto& [text, masked] : cases) {
    EXPECT_EQ(mask_held_secrets(text), masked) << text;
    EXPECT_EQ(shows_held_secret(text), text != masked) << text;
  }
}

TEST(HeldSecrets, FindsAShortOneOnlyWholeAndForgetsEachWhenItGoes) {
  std::optional<HeldSecret> short_one(std::in_place, "k9-Z");
  const HeldSecret one_letter("e");
  const HeldSecret word("Ticket");
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a k9-z b K9-Zy k 9 z k9z", "a [REDACTED] b K9-Zy k 9 z k9z"},
      {"(k9-Z)\u0001k9-z\u200b", "([REDACTED])\u0001[REDACTED]\u200b"},
      // A screen shows neither the control characters nor the escape sequences around it.
      {"x\u0001k9-z\x1b[31mk9-Z\x1b[0m", "x\u0001[REDACTED]\x1b[31m[REDACTED]\x1b[0m"},
      {"e", "[REDACTED]"},
      {"pairing failed reason=\"Verbindung\" e.",
       "pairing failed reason=\"Verbindung\" [REDACTED]."},
      {"Ticket Shop, ticket-1, Tickets, \u00e9e, e\u0301, e2e",
       "[REDACTED] Shop, [REDACTED]-1, Tickets, \u00e9e, e\u0301, e2e"},
      // The mark of what was masked is a name of the program's own.
      {"[REDACTED]", "[REDACTED]"},
  };
  for (const auto& [text, masked] : cases) {
    EXPECT_EQ(mask_held_secrets(text), masked) << text;
    // A short one judges nothing: it may be any word.
    EXPECT_FALSE(shows_held_secret(text)) << text;
  }

  hold_secret("tunnel", token);
  hold_secret("tunnel", "another-secret-value");
  EXPECT_EQ(mask_held_secrets(token), token) << "replaced under its name";
  EXPECT_EQ(mask_held_secrets("another secret"), "[REDACTED]");
  forget_secret("tunnel");
  short_one.reset();
  EXPECT_EQ(mask_held_secrets("another secret k9-z"), "another secret k9-z");

  const HeldSecret twice(token);
  {
    const HeldSecret again(token);
  }
  EXPECT_EQ(mask_held_secrets(token), "[REDACTED]") << "held while one holder is left";
}

TEST(HeldSecrets, NeverMasksTheMarkOfWhatWasMaskedBefore) {
  const HeldSecret held("Redacted-Secret-Words");
  EXPECT_EQ(mask_held_secrets("[REDACTED]: [REDACTED]"), "[REDACTED]: [REDACTED]");
  EXPECT_EQ(mask_held_secrets("x REDACTEDsecret"), "x [REDACTED]");
  // What stands on either side of a mark reads as one, as across anything else.
  EXPECT_EQ(mask_held_secrets("Redact[REDACTED]ed-Sec"), "[REDACTED]");
}

TEST(HeldSecrets, MasksTheKeysAndValuesOfAnAnswer) {
  const HeldSecret held(token);
  const HeldSecret short_one("e");
  const Json answer = mask_held_secrets_in(
      *parse_json(R"({"Ri31p5rWQ1":[1,"x Ri31-p5rW"],"ok":{"n":"MeyTUv","e":"e"}})"));
  EXPECT_EQ(write_json(answer),
            R"({"[REDACTED]":[1,"x [REDACTED]"],"ok":{"n":"MeyTUv","e":"[REDACTED]"}})");
}

}  // namespace
}  // namespace brisal_connector_core
