/*
 * Drives commands by name with arguments as JSON text and checks the text that comes back, the
 * saved settings and what the fixture's shell recorded. An answer is the JSON result, or `error`
 * followed by a plain JSON string for a refused call, or `error` followed by an object with a code
 * and a message. `refused_over` and `fails_with` match the last two forms, so a test also pins
 * down which kind of failure it got. The last test needs no application: it encodes an image error
 * directly.
 */
#include "application_fixture.hpp"
#include "commands/error.hpp"

namespace brisal_ai_connector {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

/// A call that is refused before it runs is answered with a text.
auto refused_over(std::string_view culprit) {
  return AllOf(StartsWith("error \""), HasSubstr(culprit));
}

// The match ends where the message begins, so a test holds the code fixed and leaves the wording
// free.
auto fails_with(const std::string& code) {
  return StartsWith(R"(error {"code":")" + code + R"(","message":")");
}

class Commands : public ApplicationTest {
 protected:
  void SetUp() override { start(); }
};

TEST_F(Commands, RunOnlyUnderTheirExactNameAndWithFittingArguments) {
  // Each call is wrong in one way: letter case, a trailing space, a string for a boolean,
  // arguments that are no object, a missing argument, or `confirmed_host` where `confirmedHost` is
  // wanted.
  const std::array<const char*, 3> cases[] = {
      {"Set_paused", R"({"paused":true})", "Set_paused"},
      {"set_paused ", R"({"paused":true})", "not found"},
      {"set_paused", R"({"paused":"true"})", "`paused`"},
      {"set_paused", "[true]", "`paused`"},
      {"set_paused", "null", "`paused`"},
      {"set_model_enabled", R"({"model":"llava"})", "`enabled`"},
      {"confirm_pairing", R"({"confirmed_host":"example.com"})", "`confirmedHost`"},
  };
  const Config before = saved_config();
  for (const auto& [command, arguments, culprit] : cases) {
    EXPECT_THAT(call(command, arguments), refused_over(culprit)) << arguments;
  }
  // Comparing the whole configuration shows that no refused call had a partial effect.
  EXPECT_EQ(saved_config(), before);
  // An argument that the command does not declare is ignored, not refused.
  EXPECT_EQ(call("set_paused", R"({"paused":true,"undeclared":1})"), "null");
}

TEST_F(Commands, OneThatThrowsIsAnsweredAndReleasesItsLock) {
  secrets->before_each([](auto...) -> SecretResult<> { throw std::runtime_error("unforeseen"); });
  EXPECT_THAT(call("use_brisalconnect_cloud"), refused_over("use_brisalconnect_cloud"));
  // The same command must now succeed; a lock still held by the call that threw would prevent
  // that.
  secrets->refuse_nothing();
  EXPECT_EQ(call("use_brisalconnect_cloud"), "null");
}

TEST_F(Commands, TheLanguageChangesEvenIfItCannotBeSaved) {
  EXPECT_EQ(call("set_language", R"({"language":"cs-CZ"})"), "null");
  EXPECT_EQ(saved_config().language, "cs");

  // From here on the language can change only in memory, and the event and `app_info` must still
  // show it.
  make_saves_fail();
  EXPECT_EQ(call("set_language", R"({"language":"nl"})"), "null");
  EXPECT_THAT(shell.events["language"], ElementsAre(R"("cs")", R"("nl")"));
  EXPECT_THAT(call("app_info"), HasSubstr(R"("language":"nl")"));
}

TEST_F(Commands, TheAutostartFlagFollowsTheEntry) {
  shell.entry.writable = false;
  EXPECT_THAT(call("set_autostart", R"({"enabled":true})"), fails_with("autostart"));
  EXPECT_FALSE(saved_config().autostart);

  // An entry that can be written but not read still counts as switched on, and is repaired once.
  shell.entry.writable = true;
  shell.entry.readable = false;
  EXPECT_EQ(call("set_autostart", R"({"enabled":true})"), "true");
  EXPECT_EQ(shell.entry.repairs, 1);
  EXPECT_THAT(call("get_status"), HasSubstr(R"("autostart":true)"));

  make_saves_fail();
  EXPECT_THAT(call("set_autostart", R"({"enabled":false})"), fails_with("config"));
  // The entry is already off when saving fails, and it is not switched back on.
  EXPECT_FALSE(shell.entry.enabled);
}

TEST_F(Commands, APairingIsConfirmedOnlyForTheHostThatIsPendingAndOnlyOnce) {
  const auto preview = [&](const std::string& site, const std::string& code = "abc7-k92p") {
    return call("preview_pairing", write_json(JsonObject{{"site", site}, {"code", code}}));
  };
  const auto confirm = [&](std::string_view host) {
    return call("confirm_pairing", write_json(JsonObject{{"confirmedHost", host}}));
  };
  const std::string shown = preview("Example.com/shop");
  EXPECT_EQ(
      shown,
      R"({"site_url":"https://example.com/shop/","host":"example.com","insecure_dev":false})");
  // Seven characters are one too few for a code. Neither failed preview replaces the pairing that
  // is already pending.
  EXPECT_THAT(preview("example.org", "ABC7-K92"), fails_with("invalid_code"));
  EXPECT_THAT(preview("http://localhost"), fails_with("insecure_site_url"));
  EXPECT_EQ(call("pending_pairing"), shown);

  preview("example.org");
  // A confirmation for the wrong host uses up the pending pairing, so even the right host comes
  // too late on the next line.
  EXPECT_THAT(confirm("example.com"), fails_with("not_confirmed"));
  EXPECT_THAT(confirm("example.org"), fails_with("no_pending_pairing"));

  preview("example.org");
  EXPECT_EQ(call("cancel_pairing"), "null");
  EXPECT_EQ(call("pending_pairing"), "null");
}

TEST(CommandError, OnlyAFailedApprovalCheckCarriesItsDetail) {
  // The two empty members are left out of the written JSON, while 404 appears as `http_status`.
  const ImageCheckDetail detail{"comfyui", "http", "image_backend_unconfirmed", {}, {}, 404};
  const auto written = [&](ImageErrorCode code) {
    ImageError error(code);
    error.detail = detail;
    return encode_json(command_error(error));
  };
  const std::string message = R"("message":"Die Bildfreigabe konnte nicht bestätigt werden.")";
  EXPECT_EQ(written(ImageErrorCode::JobConflict),
            R"({"code":"image_job_conflict",)" + message + '}');
  EXPECT_EQ(written(ImageErrorCode::ApprovalCheckFailed),
            R"({"code":"image_approval_check_failed",)" + message +
                R"(,"image_check":{"stage":"comfyui","reason":"http",)"
                R"("cause":"image_backend_unconfirmed","http_status":404}})");
}

}  // namespace
}  // namespace brisal_ai_connector
