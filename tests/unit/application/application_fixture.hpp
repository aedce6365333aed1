// The application behind a shell that only remembers what it is told.
#pragma once

#include <gmock/gmock.h>

#include "application.hpp"
#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "config/config_file.hpp"
#include "redaction/redact.hpp"
#include "support/eventually.hpp"
#include "support/memory_secret_store.hpp"
#include "support/temp_folder.hpp"

namespace brisal_ai_connector {

struct FakeAutostart final : Autostart {
  IoResult<bool> is_enabled() const override {
    if (!readable) return fail(std::make_error_code(std::errc::permission_denied));
    return enabled;
  }
  IoResult<> set_enabled(bool wanted) override {
    if (!writable) return fail(std::make_error_code(std::errc::permission_denied));
    enabled = wanted;
    return {};
  }
  IoResult<> repair() override {
    ++repairs;
    return {};
  }

  bool enabled = false;
  bool readable = true;
  bool writable = true;
  int repairs = 0;
};

struct RecordingShell final : Shell {
  void send_event(std::string_view event, const Json& payload) override {
    events[std::string(event)].push_back(write_json(payload));
  }
  void show_window() override { ++times_shown; }
  void show_tray(std::vector<TrayEntry> menu) override {
    for (TrayEntry& item : menu) tray[item.id] = std::move(item.text);
    on_tray_shown();
  }
  void set_tray_text(TrayMenuId item, std::string text) override { tray[item] = std::move(text); }
  Task<std::optional<Path>> choose_file(FileFilter) override { co_return std::nullopt; }
  Task<std::optional<Path>> choose_folder() override { co_return std::nullopt; }
  Autostart& autostart() override { return entry; }
  std::string preferred_language() const override { return language; }
  void exit() override { ++exits; }
  void restart() override { ++restarts; }

  FakeAutostart entry;
  std::string language;
  /// The payloads of each event, as JSON texts.
  std::map<std::string, std::vector<std::string>> events;
  std::map<TrayMenuId, std::string> tray;
  std::function<void()> on_tray_shown = [] {};
  int times_shown = 0;
  int exits = 0;
  int restarts = 0;
};

class ApplicationTest : public testing::Test {
 protected:
  ~ApplicationTest() override { set_log_output(*LogFilter::parse("off"), nullptr); }

  /// Makes the application from `config` and `options`. Its start-up is not asked for yet.
  void launch() {
    ASSERT_TRUE(save_config(options.connector.config_path, config));
    app.emplace(shell, init_logging(home / "logs"), options);
  }

  /// Goes through the start-up as the page does, and gives the last `startup_status`.
  std::string start() {
    if (!app) launch();
    call("begin_startup");
    run_until([&] { return app->startup.status.get().state != StartupState::Loading; });
    return call("startup_status");
  }

  /// The text is filled in with the answer: its JSON, after "error " when the command fails.
  std::shared_ptr<std::string> invoke(std::string command, std::string_view arguments = "{}") {
    auto text = std::make_shared<std::string>();
    app->on_invocation(
        {std::move(command), parse_json(arguments).value(), [text](const Answer& answer) {
           *text += answer ? write_json(*answer) : "error " + write_json(answer.error());
         }});
    return text;
  }

  std::string call(std::string command, std::string_view arguments = "{}") {
    const auto answer = invoke(std::move(command), arguments);
    run_until([&] { return !answer->empty(); });
    return *answer;
  }

  void run_until(const std::function<bool()>& condition) {
    EXPECT_TRUE(loop.run(comes_true(condition)));
  }

  [[nodiscard]] Config saved_config() const {
    return load_config(options.connector.config_path).value();
  }
  void make_saves_fail() const { put_folder(options.connector.config_path); }

  /// How many recent lines of the log hold the text.
  [[nodiscard]] std::ptrdiff_t logged(std::string_view text) const {
    return std::ranges::count_if(app->log->recent_lines(),
                                 [&](const std::string& line) { return line.contains(text); });
  }

  EventLoop loop;
  TempFolder home;
  RecordingShell shell;
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  /// Nothing listens at the address that it gives for Ollama.
  Config config{.device_name = "PC", .ollama_url = "http://127.0.0.1:9"};
  ApplicationOptions options{
      .connector = {.config_path = home / "config.json",
                    .data_folder = home.path(),
                    .secrets = secrets},
      .find_tunnel_binary = [] { return fail(TunnelError::TunnelBinaryUnverified); },
      .export_folder = home.path()};
  std::optional<Application> app;
};

}  // namespace brisal_ai_connector
