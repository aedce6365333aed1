/*
 * Checks the two stages a configuration passes through. `decode_config` is strict about form and
 * refuses text with wrong types, repeated keys or numbers too large for their field.
 * `normalize_config` then works on the values: it brings limits into range, drops implausible
 * model names and refuses an Ollama address that is not on this machine. `encode_config` is the
 * way back to text.
 */
#include "config/config.hpp"

#include <gmock/gmock.h>

#include "base/text.hpp"
#include "support/fixtures.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;

/// The values that every stored site must have, up to its state.
constexpr std::string_view site_values =
    R"("u","h","n","b","h","r","u",["z","a","z"],15,30,"none")";

// A site is stored as a list whose values are told apart by position, so `further_values` has to
// begin with the one that follows the state "none" is no part of: the state itself.
std::string with_site(std::string_view further_values) {
  return R"({"sites":[[)" + std::string(site_values) + ',' + std::string(further_values) + "]]}";
}

Config normalized(std::string_view text) {
  return normalize_config(decode_config(text).value()).value();
}

TEST(ConfigText, AStoredFileIsWrittenBackByteForByte) {
  // Trimmed because white space around the fixture's JSON is not part of what `encode_config`
  // writes.
  const std::string text(trim(read_fixture("config.json")));
  EXPECT_EQ(encode_config(decode_config(text).value()), text);
}

TEST(ConfigText, WhatIsMissingTakesItsDefaultAndWhatIsUnknownIsDropped) {
  const Config config = decode_config(R"({"later":{"a":[1]},"limits":{"queue_depth":9},
                                          "disabled_models":["b","a","b"],"tunnel":null})")
                            .value();
  // The identifier is copied from the result since each decoding without one makes up a new one,
  // as the check below shows. The disabled models come out sorted and without repeats.
  const Config expected{.connector_id = config.connector_id,
                        .limits = {.queue_depth = 9},
                        .disabled_models = {"a", "b"}};
  EXPECT_EQ(config, expected);
  EXPECT_NE(decode_config("{}").value().connector_id, config.connector_id);

  const SiteConfig site = decode_config(with_site(R"({"active":null},7)")).value().sites.at(0);
  EXPECT_EQ(site.state, SiteState::Active);
  // Unlike the disabled models, this list keeps its order and its repeats.
  EXPECT_THAT(site.endpoint_zone_suffixes, ElementsAre("z", "a", "z"));
  EXPECT_FALSE(site.cleanup.any() || site.e2e);
}

TEST(ConfigText, RefusesWhatDoesNotFitTheRecord) {
  // Numbers one past their field must be refused rather than wrap round: 65536 would become port
  // 0. The three identifiers differ from a valid one in a single respect each: capitals, the
  // version digit and the variant digit. A site fails both with too few values and with one too
  // many.
  const std::string texts[] = {
      "",
      "null",
      "\xEF\xBB\xBF{}",
      "{} {}",
      R"({"paused":true,"paused":true})",
      R"({"paused":1})",
      R"({"language":null})",
      R"({"limits":{"max_num_ctx":null}})",
      R"({"limits":{"queue_depth":4294967296}})",
      R"({"gateway_port":65536})",
      R"({"gateway_port":-1})",
      R"({"schema":1.0})",
      R"({"connector_id":"0F8FAD5B-D9CB-469F-A165-70867728950E"})",
      R"({"connector_id":"0f8fad5b-d9cb-169f-a165-70867728950e"})",
      R"({"connector_id":"0f8fad5b-d9cb-469f-c165-70867728950e"})",
      R"({"tunnel":{"provider":"cloudflare"}})",
      with_site(R"("active")"),
      with_site(R"("paused",7)"),
      with_site(R"("active",7,{},true,"surplus")"),
  };
  for (const std::string& text : texts) EXPECT_FALSE(decode_config(text)) << text;
}

TEST(NormalizeConfig, OllamaIsOnlyEverOnThisMachine) {
  // The address is rewritten to one form, with 11434 where no port is given. Port 80 ends up there
  // too, because parsing drops it as the default of http.
  const std::pair<std::string, std::string_view> accepted[] = {
      {" HTTP://LOCALHOST:1234/\n", "http://127.0.0.1:1234"},
      {"http://127.9.8.7", "http://127.9.8.7:11434"},
      {"http://0x7f.1:80", "http://127.0.0.1:11434"},
      {"http://[::1]:8080", "http://[::1]:8080"},
  };
  for (const auto& [given, canonical] : accepted) {
    EXPECT_EQ(normalize_config({.ollama_url = given}).value().ollama_url, canonical);
  }
  // Even an empty query or fragment is refused, which relies on the parser telling it from a
  // missing one.
  for (const char* given :
       {"", "https://localhost", "http://192.168.1.5", "http://127.0.0.1.example.com",
        "http://a.localhost", "http://[::ffff:127.0.0.1]", "http://me@localhost",
        "http://localhost/api", "http://localhost/?", "http://localhost/#"}) {
    const auto config = normalize_config({.ollama_url = given});
    ASSERT_FALSE(config) << given;
    EXPECT_EQ(config.error().kind, ConfigError::Kind::OllamaNotLoopback);
  }
}

TEST(NormalizeConfig, BringsTheLimitsIntoRangeAndTheTimesIntoOrder) {
  // Limits may be given as a list or by name. A `max_num_ctx` of 0 stays 0, while 100 is raised to
  // 512, so 0 is a case of its own and not merely below the range. A total of 60 seconds pulls the
  // other two times down to 60.
  const std::pair<std::string, Limits> cases[] = {
      {"[0,0,0,0,0,0,0,0,0]", {1'048'576, 1, 0, 1, 1, 30, 10, 10, 0}},
      {"[9999999,99,99,99,9999,9999,9999,9999,9999999]",
       {4'194'304, 8, 32, 90, 600, 1800, 600, 1800, 1'048'576}},
      {R"({"first_token_timeout_secs":5,"max_num_ctx":100})",
       {.first_token_timeout_secs = 120, .max_num_ctx = 512}},
      {R"({"total_timeout_secs":60})",
       {.total_timeout_secs = 60, .idle_timeout_secs = 60, .first_token_timeout_secs = 60}},
  };
  for (const auto& [given, limits] : cases) {
    EXPECT_EQ(normalized(R"({"limits":)" + given + '}').limits, limits) << given;
  }
}

TEST(NormalizeConfig, KeepsOnlyPlausibleModelNames) {
  // 200 characters are still accepted. One more gets the name dropped, not shortened, and spaces
  // around a name are kept.
  const std::string longest(200, 'm');
  const Config given{.schema = 7, .disabled_models = {"", " Odd ", longest, longest + 'm'}};
  const Config config = normalize_config(given).value();
  EXPECT_THAT(config.disabled_models, ElementsAre(" Odd ", longest));
  EXPECT_EQ(config.schema, 1U);
}

TEST(DeviceName, IsCutByCharactersAndThenTrimmed) {
  // Control characters go first, then the text is cut to 64 characters, then trimmed. In the last
  // case the cut leaves 60 letters and four spaces, which trimming beforehand would have left in
  // place. A name with nothing left becomes "Computer".
  const std::pair<std::string, std::string> cases[] = {
      {"\aB\u0085üro 2\n", "Büro 2"},
      {" \u2003\t", "Computer"},
      {"\a\aü" + std::string(99, 'a'), "ü" + std::string(63, 'a')},
      {std::string(60, 'a') + "          b", std::string(60, 'a')},
  };
  for (const auto& [given, name] : cases) EXPECT_EQ(sanitize_device_name(given), name);
}

}  // namespace
}  // namespace brisal_connector_core
