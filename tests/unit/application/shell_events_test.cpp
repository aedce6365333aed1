/*
 * Follows what the user sees outside the page: the tray's status lines and the events sent for
 * status changes and pairing links. The tray test calls `update_tray_status` directly for single
 * states. The others launch the application in `SetUp` but call `start()` themselves, because what
 * arrives between the two steps is what they examine.
 */
#include "application_fixture.hpp"
#include "tray.hpp"

namespace brisal_ai_connector {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(Tray, TellsTheStateInTheUsersLanguage) {
  using enum SiteLinkState;
  using enum OllamaState;
  // Japanese falls back to English, while region and letter case are ignored, as "de-AT" and "TR"
  // show. The pause appears only while Ollama runs: the second case is paused too, yet reports
  // that Ollama is not running.
  const struct {
    std::string_view language;
    SiteLinkState link;
    OllamaState ollama;
    bool paused;
    std::string_view site_line, ollama_line;
  } cases[] = {
      {"ja", NotPaired, Running, true, "○ Not connected yet", "◐ Paused"},
      {"de-AT", Pairing, Stopped, true, "◐ Kopplung läuft", "○ Ollama läuft nicht"},
      {"TR", Connected, Running, false, "● WordPress bağlı", "● Ollama online"},
      {"fr", Offline, NotInstalled, false, "○ WordPress injoignable", "○ Ollama non installé"},
      {"ru", Revoked, Incompatible, false, "○ Отключено", "○ Версия Ollama устарела"},
  };
  for (const auto& [language, link, ollama, paused, site_line, ollama_line] : cases) {
    RecordingShell shell;
    update_tray_status(shell, language,
                       {.paused = paused, .ollama = {.status = ollama}, .site = {{.link = link}}});
    EXPECT_EQ(shell.tray[TrayMenuId::StatusWp], site_line);
    EXPECT_EQ(shell.tray[TrayMenuId::StatusOllama], ollama_line);
  }
}

class ShellEvents : public ApplicationTest {
 protected:
  static std::string link_to(const std::string& host) {
    return "brisalai://pair?v=1&code=K7MP-Q2XW&site=" + host;
  }

  void SetUp() override { launch(); }
};

TEST_F(ShellEvents, AChangeRightAfterTheTrayIsBuiltStillReachesIt) {
  shell.language = "pt-BR";
  // The change is published from inside the hook, when the tray is already shown but the start has
  // not finished. An update missed there would leave the status event without "connected".
  shell.on_tray_shown = [&] {
    RuntimeStatus changed = app->core->status.get();
    changed.site = {.link = SiteLinkState::Connected};
    app->core->status.publish(changed);
  };
  start();
  EXPECT_EQ(shell.tray[TrayMenuId::Quit], "Sair");
  run_until([&] { return shell.events.contains("status"); });
  EXPECT_THAT(shell.events.at("status").front(), HasSubstr(R"("link":"connected")"));
}

TEST_F(ShellEvents, OfTheLinksBeforeTheStartTheLastThatFitsIsReplayed) {
  // The filling goes behind the `#`, so the link grows to 8193 bytes while its site stays
  // third.example.
  std::string oversized = link_to("third.example#");
  oversized.resize(8193, 'x');
  app->on_second_instance({"program", link_to("first.example"), link_to("second.example")});
  // Too long to be kept before the start, this link must not displace second.example, which came
  // earlier.
  app->on_second_instance({"program", oversized});
  app->on_tray_item(TrayMenuId::Check);
  start();
  EXPECT_THAT(
      shell.events["pairing-request"],
      ElementsAre(
          R"({"site_url":"https://second.example/","host":"second.example","insecure_dev":false})"));
  EXPECT_TRUE(app->startup.pending_link.empty());
  // A tray item chosen before the start is dropped, not replayed like the link.
  EXPECT_THAT(shell.events["check-report"], IsEmpty());

  // The very same link is accepted once the application has started.
  app->on_second_instance({"program", oversized});
  EXPECT_EQ(app->state->pending->site_url.host(), "third.example");
}

TEST_F(ShellEvents, ARefusedLinkIsReportedAndLeavesThePendingPairing) {
  start();
  app->on_second_instance({"program", "BRISALAI://pair", "--hidden"});
  EXPECT_EQ(shell.times_shown, 1);

  // The good link stands where the other calls have the program's name and is still taken. The two
  // bad ones after it are each reported and leave it pending.
  app->on_second_instance(
      {link_to("good.example"), "brisalai://pair", link_to("http://localhost")});
  EXPECT_THAT(shell.events["pairing-link-invalid"],
              ElementsAre(R"({"code":"invalid_link","message":"Der Pairing-Link ist ungültig."})",
                          HasSubstr("insecure_site_url")));
  EXPECT_EQ(app->state->pending->site_url.host(), "good.example");
}

}  // namespace
}  // namespace brisal_ai_connector
