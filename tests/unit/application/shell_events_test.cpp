#include <gmock/gmock.h>

#include <map>

#include "application.hpp"
#include "base/event_loop.hpp"
#include "support/memory_secret_store.hpp"
#include "support/temp_folder.hpp"
#include "tray.hpp"

namespace brisal_ai_connector {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class RecordingShell final : public Shell, private Autostart {
 public:
  void emit(std::string_view event, const Json& payload) override {
    events[std::string(event)].push_back(write_json(payload));
  }
  void show_window() override { ++times_shown; }
  void show_tray(std::vector<TrayEntry> menu) override {
    for (const TrayEntry& entry : menu) tray[entry.id] = entry.text;
    on_tray_shown();
  }
  void set_tray_text(TrayMenuId item, std::string text) override {
    tray[item] = text;
    tray_changed.set();
  }
  Task<std::optional<Path>> choose_file(FileFilter) override { return choose_folder(); }
  Task<std::optional<Path>> choose_folder() override { co_return std::nullopt; }
  Autostart& autostart() override { return *this; }
  std::string preferred_language() const override { return "pt-BR"; }
  void exit() override {}
  void restart() override {}

  std::map<std::string, std::vector<std::string>> events;
  std::map<TrayMenuId, std::string> tray;
  int times_shown = 0;
  std::function<void()> on_tray_shown = [] {};
  Event tray_changed;

 private:
  IoResult<bool> is_enabled() const override { return false; }
  IoResult<> set_enabled(bool) override { return {}; }
  IoResult<> repair() override { return {}; }
};

TEST(Tray, TellsTheStateInTheUsersLanguage) {
  using enum SiteLinkState;
  using enum OllamaState;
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

class ShellEvents : public testing::Test {
 protected:
  static std::string link_to(const std::string& host) {
    return "brisalai://pair?v=1&code=K7MP-Q2XW&site=" + host;
  }

  void start() {
    put_file(home / "config.json", R"({"connector_id":"3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b",
                                       "gateway_port":0,"ollama_url":"http://127.0.0.1:9"})");
    auto startup = app.startup.status.subscribe();
    app.startup.begin.set();
    while (startup.get().state == StartupState::Loading) loop.run(startup.changed());
    ASSERT_EQ(startup.get().state, StartupState::Ready);
  }

  void TearDown() override {
    if (app.core) loop.run(stop_connector(*app.core));
  }

  TempFolder home;
  EventLoop loop;
  RecordingShell shell;
  Application app{shell,
                  std::make_shared<LogSink>(home / "logs"),
                  {.connector = {.config_path = home / "config.json",
                                 .data_folder = home.path(),
                                 .secrets = std::make_shared<MemorySecretStore>()},
                   .find_tunnel_binary = [&] { return measure_tunnel_binary(home / "none"); }}};
};

TEST_F(ShellEvents, AChangeRightAfterTheTrayIsBuiltStillReachesIt) {
  shell.on_tray_shown = [&] {
    RuntimeStatus changed = app.core->status.get();
    changed.site = {.link = SiteLinkState::Connected};
    app.core->status.publish(changed);
  };
  start();
  EXPECT_EQ(shell.tray[TrayMenuId::Quit], "Sair");
  ASSERT_TRUE(loop.run(shell.tray_changed.wait(now() + 60s)));
  EXPECT_THAT(shell.events["status"].front(), HasSubstr(R"("link":"connected")"));
}

TEST_F(ShellEvents, OfTheLinksBeforeTheStartTheLastThatFitsIsReplayed) {
  std::string oversized = link_to("third.example#");
  oversized.resize(8193, 'x');
  app.on_second_instance({"program", link_to("first.example"), link_to("second.example")});
  app.on_second_instance({"program", oversized});
  app.on_tray_item(TrayMenuId::Check);
  start();
  EXPECT_THAT(
      shell.events["pairing-request"],
      ElementsAre(
          R"({"site_url":"https://second.example/","host":"second.example","insecure_dev":false})"));
  EXPECT_TRUE(app.startup.pending_link.empty());
  EXPECT_THAT(shell.events["check-report"], IsEmpty());

  app.on_second_instance({"program", oversized});
  EXPECT_EQ(app.state->pending->site_url.host(), "third.example");
}

TEST_F(ShellEvents, ARefusedLinkIsReportedAndLeavesThePendingPairing) {
  start();
  app.on_second_instance({"program", "BRISALAI://pair", "--hidden"});
  EXPECT_EQ(shell.times_shown, 1);

  app.on_second_instance({link_to("good.example"), "brisalai://pair", link_to("http://localhost")});
  EXPECT_THAT(shell.events["pairing-link-invalid"],
              ElementsAre(R"({"code":"invalid_link","message":"Der Pairing-Link ist ungültig."})",
                          HasSubstr("insecure_site_url")));
  EXPECT_EQ(app.state->pending->site_url.host(), "good.example");
}

}  // namespace
}  // namespace brisal_ai_connector
