/*
 * Hands work between two threads by posting closures: what the application asks goes to the window
 * system, and what the window reports goes to the network thread's mailbox. attach must come
 * first, since it sets the mailbox and the listener that the reports use; run then blocks until a
 * step posted by end quits the loop. The channel sends and receives on the network thread, and its
 * finished messages cross over to the window.
 */
#include "shell/native_shell.hpp"

namespace brisal_ai_connector {

NativeShell::NativeShell(WindowSystem& system)
    : system_(system), channel_([&system](std::string message) {
        system.post([&system, message = std::move(message)] { system.send_to_page(message); });
      }) {}

void NativeShell::attach(ShellListener& listener) {
  listener_ = &listener;
  network_ = EventLoop::current().mailbox();
}

Result<Ending, std::string> NativeShell::run(const WindowOptions& options) {
  if (const auto ran = system_.run(options, page_, *this); !ran) return fail(ran);
  // ending_ is written by the step that end posts, which runs on this same thread before the loop
  // stops, so it needs no lock.
  return ending_;
}

void NativeShell::send_event(std::string_view event, const Json& payload) {
  channel_.emit(event, payload);
}

void NativeShell::send_or_hold_event(std::string_view event, const Json& payload) {
  channel_.emit_or_hold(event, payload);
}

void NativeShell::show_window() {
  system_.post([this] { system_.show_window(); });
}

void NativeShell::show_tray(std::vector<TrayEntry> menu) {
  system_.post([this, menu = std::move(menu)] { system_.show_tray(menu); });
}

void NativeShell::set_tray_text(TrayMenuId item, std::string text) {
  system_.post([this, item, text = std::move(text)] { system_.set_tray_text(item, text); });
}

Task<std::optional<Path>> NativeShell::choose_file(FileFilter filter) {
  return choose_path(std::move(filter));
}

Task<std::optional<Path>> NativeShell::choose_folder() { return choose_path(std::nullopt); }

Task<std::optional<Path>> NativeShell::choose_path(std::optional<FileFilter> filter) {
  // The coroutine is suspended until `chosen` is called. Its frame keeps the filter alive
  // meanwhile, and the posted step takes its own copy.
  co_return co_await await_callback<std::optional<Path>>([&](PathChosen chosen) {
    system_.post(
        [this, filter, chosen = std::move(chosen)] { system_.choose_path(filter, chosen); });
  });
}

void NativeShell::end(Ending ending) {
  system_.post([this, ending] {
    ending_ = ending;
    system_.quit();
  });
}

void NativeShell::on_page_message(SecretText message) {
  network_.post([this, message = std::move(message)] {
    // receive yields a call only when it is for the application; invalid messages and the
    // listening commands end inside it.
    if (auto call = channel_.receive(message)) listener_->on_invocation(std::move(*call));
  });
}

void NativeShell::on_page_replaced() {
  network_.post([this] { channel_.forget_listeners(); });
}

void NativeShell::on_tray_item(TrayMenuId item) {
  network_.post([this, item] { listener_->on_tray_item(item); });
}

void NativeShell::on_second_instance(CommandLine arguments) {
  network_.post(
      [this, arguments = std::move(arguments)] { listener_->on_second_instance(arguments); });
}

void NativeShell::on_exit_request() {
  network_.post([this] { listener_->on_exit_request(); });
}

}  // namespace brisal_ai_connector
