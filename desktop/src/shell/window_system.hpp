// What is written once for each operating system, in linux/ and windows/.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/page.hpp"
#include "shell/shell.hpp"

namespace brisal_ai_connector {

/// Of the window's inside, in logical pixels.
struct WindowSize {
  int width;
  int height;
};

inline constexpr WindowSize initial_window_size{520, 760};
inline constexpr WindowSize minimum_window_size{420, 560};

struct WindowOptions {
  bool hidden = false;
  /// For what the web view and the tray keep on disk.
  Path data_folder;
};

/// What happens on the window's thread. The window's close button is not among it: that hides it.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;

  virtual void on_page_message(SecretText message) = 0;
  virtual void on_page_replaced() = 0;
  virtual void on_tray_item(TrayMenuId item) = 0;
  virtual void on_second_instance(CommandLine arguments) = 0;
  virtual void on_exit_request() = 0;
};

using PathChosen = std::function<void(std::optional<Path>)>;

/// Belongs to the main thread, but for `post`.
class WindowSystem {
 public:
  using Step = std::move_only_function<void()>;

  virtual ~WindowSystem() = default;

  /// False when the program runs already; that instance has then been given the command line.
  [[nodiscard]] virtual bool claim_instance(const CommandLine& arguments) = 0;

  /// Opens the window and turns the event loop until `quit`. By its return the window and the tray
  /// are gone, and another instance may start.
  virtual Result<void, std::string> run(const WindowOptions& options, const Page& page,
                                        WindowEvents& events) = 0;
  virtual void quit() = 0;

  /// From any thread. The steps run in their order, and only during `run`.
  virtual void post(Step step) = 0;

  virtual void show_window() = 0;
  virtual void send_to_page(const std::string& message) = 0;

  virtual void show_tray(const std::vector<TrayEntry>& menu) = 0;
  virtual void set_tray_text(TrayMenuId item, const std::string& text) = 0;

  /// Asks for a file, or without a filter for a folder. `chosen` is called on any thread.
  virtual void choose_path(const std::optional<FileFilter>& filter, PathChosen chosen) = 0;
};

/// Fails with a description for the user.
[[nodiscard]] Result<std::unique_ptr<WindowSystem>, std::string> open_window_system();

extern const std::string_view page_origin;

[[nodiscard]] std::string preferred_ui_language();
[[nodiscard]] std::unique_ptr<Autostart> system_autostart();
/// Has this program open the links of its scheme for the current user. A failure is not reported.
void register_link_scheme();

}  // namespace brisal_ai_connector
