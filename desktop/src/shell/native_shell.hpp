// The real shell. It carries the application's calls to the window's thread, and what happens there
// back to the network thread; neither ever waits for the other.
#pragma once

#include <memory>
#include <string>

#include "base/event_loop.hpp"
#include "shell/page_channel.hpp"
#include "shell/shell.hpp"
#include "shell/window_system.hpp"

namespace brisal_ai_connector {

enum class Ending { Exit, Restart };

class NativeShell final : public Shell, private WindowEvents {
 public:
  explicit NativeShell(WindowSystem& system);

  /// On the network thread, before `run`.
  void attach(ShellListener& listener);
  /// On the main thread, until the application ends the program.
  Result<Ending, std::string> run(const WindowOptions& options);

  void show_window() override;
  void show_tray(std::vector<TrayEntry> menu) override;
  void set_tray_text(TrayMenuId item, std::string text) override;
  Task<std::optional<Path>> choose_file(FileFilter filter) override;
  Task<std::optional<Path>> choose_folder() override;
  Autostart& autostart() override { return *autostart_; }
  std::string preferred_language() const override { return preferred_ui_language(); }
  void exit() override { end(Ending::Exit); }
  void restart() override { end(Ending::Restart); }

 private:
  void send_event(std::string_view event, const Json& payload) override;
  void send_or_hold_event(std::string_view event, const Json& payload) override;
  void on_page_message(SecretText message) override;
  void on_page_replaced() override;
  void on_tray_item(TrayMenuId item) override;
  void on_second_instance(CommandLine arguments) override;
  void on_exit_request() override;

  Task<std::optional<Path>> choose_path(std::optional<FileFilter> filter);
  void end(Ending ending);

  WindowSystem& system_;
  std::unique_ptr<Autostart> autostart_ = system_autostart();
  PageChannel channel_;
  Page page_{page_origin, channel_.key()};
  Mailbox network_;
  ShellListener* listener_ = nullptr;
  Ending ending_ = Ending::Exit;
};

}  // namespace brisal_ai_connector
