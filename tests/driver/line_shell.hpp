// A shell without a window, whose page is whoever reads the standard output.
#pragma once

#include <string>

#include "base/sync.hpp"
#include "shell/shell.hpp"

namespace brisal_ai_connector {

/// The log-in entry is the empty file "autostart" in the driver's folder.
class FileAutostart final : public Autostart {
 public:
  explicit FileAutostart(const Path& home) : entry_(home / "autostart") {}

  IoResult<bool> is_enabled() const override;
  IoResult<> set_enabled(bool enabled) override;
  IoResult<> repair() override { return {}; }

 private:
  Path entry_;
};

class LineShell final : public Shell {
 public:
  explicit LineShell(const Path& home) : home_(home), autostart_(home) {}

  /// Prints the line that has to come first, and then those that were held back for it.
  void open_output(const Json& first_line);
  void print(const Json& line);
  /// Waits until the application has ended the program. A restart is left to the caller.
  Task<bool> exited() { return exited_.wait(); }

  void show_window() override {}
  void show_tray(std::vector<TrayEntry>) override {}
  void set_tray_text(TrayMenuId, std::string) override {}
  Task<std::optional<Path>> choose_file(FileFilter) override { return choose_folder(); }
  /// The user chooses the path in the file "dialog-answer", and cancels when there is none.
  Task<std::optional<Path>> choose_folder() override;
  Autostart& autostart() override { return autostart_; }
  std::string preferred_language() const override { return {}; }
  void exit() override { exited_.set(); }
  void restart() override { exit(); }

 private:
  void send_event(std::string_view event, const Json& payload) override;
  void flush();

  Path home_;
  FileAutostart autostart_;
  bool output_open_ = false;
  std::string unwritten_;
  Event exited_;
};

}  // namespace brisal_ai_connector
