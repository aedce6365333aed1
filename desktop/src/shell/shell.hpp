// What stands between the application and its user: window, page, tray, dialogs and log-in start.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "base/secret.hpp"
#include "base/task.hpp"
#include "platform/io_result.hpp"
#include "platform/paths.hpp"
#include "redaction/held_secrets.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

/// The value with which the page's call is resolved, or the one with which it is rejected.
using Answer = Result<Json, Json>;

/// One call of a command by the page.
struct Invocation {
  std::string command;
  /// In wiped memory, since it may hold a pairing code or a token. Null when there are none.
  Json arguments;
  /// To be called at most once, on the network thread.
  std::function<void(const Answer&)> answer;
};

enum class TrayMenuId {
  Separator,
  StatusWp,
  StatusOllama,
  Open,
  Check,
  OpenOllama,
  Settings,
  Quit
};

struct TrayEntry {
  TrayMenuId id = TrayMenuId::Separator;
  std::string text;
  bool enabled = true;
};

struct FileFilter {
  std::string name;
  /// Without the dot.
  std::string extension;
};

/// A command line, the program's path included. An argument may be a link with a pairing code.
using CommandLine = std::vector<SecretText>;

/// What a shell reports, always on the network thread.
class ShellListener {
 public:
  virtual ~ShellListener() = default;

  virtual void on_invocation(Invocation invocation) = 0;
  virtual void on_tray_item(TrayMenuId item) = 0;
  virtual void on_second_instance(const CommandLine& arguments) = 0;
  /// The system wants the program to end, which it does only through `Shell::exit`.
  virtual void on_exit_request() = 0;
};

/// The entry that starts the program hidden when the user logs in. Every operation blocks.
class Autostart {
 public:
  virtual ~Autostart() = default;

  [[nodiscard]] virtual IoResult<bool> is_enabled() const = 0;
  virtual IoResult<> set_enabled(bool enabled) = 0;
  /// Makes an existing entry name this very program; creates none.
  virtual IoResult<> repair() = 0;
};

/// Called on the network thread, which never waits for the window: a call is posted to the window's
/// thread, and what fails there is absorbed.
class Shell {
 public:
  virtual ~Shell() = default;

  /// Sends an event to the page, if it listens. Like every answer, it shows no held secret.
  void emit(std::string_view event, const Json& payload) {
    send_event(event, mask_held_secrets_in(payload));
  }
  /// As `emit`, but while the page does not listen yet, the latest such event waits for it.
  void emit_or_hold(std::string_view event, const Json& payload) {
    send_or_hold_event(event, mask_held_secrets_in(payload));
  }

  /// Shows the window, restores it and gives it the focus.
  virtual void show_window() = 0;

  virtual void show_tray(std::vector<TrayEntry> menu) = 0;
  virtual void set_tray_text(TrayMenuId item, std::string text) = 0;

  /// Nothing when the user cancels.
  virtual Task<std::optional<Path>> choose_file(FileFilter filter) = 0;
  virtual Task<std::optional<Path>> choose_folder() = 0;

  [[nodiscard]] virtual Autostart& autostart() = 0;
  /// The user's first choice of display language, such as "de-DE", or "".
  [[nodiscard]] virtual std::string preferred_language() const = 0;

  /// Ends the program with status 0.
  virtual void exit() = 0;
  /// Ends the program and starts it anew.
  virtual void restart() = 0;

 protected:
  virtual void send_event(std::string_view event, const Json& payload) = 0;
  virtual void send_or_hold_event(std::string_view event, const Json& payload) {
    send_event(event, payload);
  }
};

}  // namespace brisal_ai_connector
