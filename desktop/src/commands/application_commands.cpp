// The window's own housekeeping: start-up, language, autostart, diagnostics and the ways out.
#include <tuple>

#include "autostart.hpp"
#include "base/build_settings.hpp"
#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "commands/command.hpp"
#include "diagnostics/report.hpp"
#include "exit_gate.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/system.hpp"
#include "runtime/settings.hpp"
#include "tray.hpp"

namespace brisal_ai_connector {
namespace {

struct AppInfo {
  std::string_view version;
  bool dev_mode = false;
  std::string language;
  std::string_view os;
};
BOOST_DESCRIBE_STRUCT(AppInfo, (), (version, dev_mode, language, os))

void begin_startup(Application& app) { app.startup.begin.set(); }

StartupStatus startup_status(Application& app) { return app.startup.status.get(); }

// Asking for `DesktopState` makes the dispatcher refuse this command until the start-up has filled
// `app.state`.
AppInfo app_info(DesktopState& state) {
  return {connector_version, state.runtime.config->dev_mode, state.language, os_name};
}

RuntimeStatus get_status(ConnectorRuntime& runtime) { return runtime.status.get(); }

Task<> set_language(RunningApplication running, std::string tag) {
  const std::string code = normalize_language(tag);
  // The choice holds for this run even if it cannot be saved.
  running.state.language = code;
  std::ignore = co_await store_language(running.state.runtime, code);
  // The status is read after the wait for the save, so the tray shows the state of this moment and
  // not one from before it.
  update_tray_status(running.app.shell, running.state.language, running.state.runtime.status.get());
  running.app.shell.emit("language", to_json(code));
}

Task<CommandResult<bool>> set_autostart(RunningApplication running, bool enabled) {
  // Held until the function returns, across both waits below. Without it, switching on and then
  // quickly off could interleave: the entry ends up off while the slower save of the first call
  // leaves the flag on.
  const auto turn = co_await running.state.autostart_turn.lock();
  const auto actual = co_await switch_autostart(running.app.shell.autostart(), enabled);
  // Leaves before anything is saved, so the flag keeps its old value when the entry could not be
  // changed.
  if (!actual)
    co_return fail(CommandError{"autostart", "Der Autostart konnte nicht geändert werden."});
  // Saves what the system reports, not what was asked for. If `enabled` is true but the entry
  // still reads as off, false is saved and returned, and the page's switch can follow it.
  const auto saved = co_await store_autostart(running.state.runtime, *actual);
  if (!saved) co_return fail(command_error(saved.error()));
  co_return *actual;
}

CommandResult<std::string> write_report(const DiagnosticsInput& input,
                                        const std::optional<Path>& given_folder) {
  // Each fallback is only asked when the one before it gave nothing: the configured export folder,
  // then downloads, then home.
  const auto folder = given_folder.or_else(downloads_folder).or_else(home_folder);
  if (!folder) return fail(CommandError{"diagnostics", "Kein Zielordner gefunden."});
  const Path file = *folder / diagnostics_file_name(input.time);
  if (!write_file_atomically(file,
                             write_json(build_diagnostics_report(input), JsonStyle::Pretty))) {
    return fail(CommandError{"diagnostics", "Die Datei konnte nicht geschrieben werden."});
  }
  log_info("app", "diagnostics exported");
  return path_for_display(file);
}

Task<CommandResult<std::string>> export_diagnostics(RunningApplication running) {
  const ConnectorRuntime& runtime = running.state.runtime;
  // Gathered here, before the work is handed over, so that `write_report` takes its data from this
  // one input and not from the runtime. The lambda may hold `input` by reference because this
  // coroutine's frame lives until the awaited work is done.
  const DiagnosticsInput input{.status = runtime.status.get(),
                               .config = *runtime.config,
                               .gateway_port = runtime.gateway.bound_port,
                               .log_lines = running.app.log->recent_lines(),
                               .time = runtime.options.clock->wall()};
  co_return co_await offload(
      [&] { return write_report(input, running.app.options.export_folder); });
}

// The unnamed `Application&` is there for the binding: it lets the command run before the
// connector exists.
Task<> open_ollama(Application&) { return offload(launch_ollama_app); }

// The keys after the name stand in the order of the function's parameters behind the first. Their
// number is checked at compile time, but a wrong spelling only shows as a missing argument when
// the page calls.
constexpr std::array commands{
    command<begin_startup>("begin_startup"),
    command<startup_status>("startup_status"),
    command<app_info>("app_info"),
    command<get_status>("get_status"),
    command<set_language>("set_language", "language"),
    command<set_autostart>("set_autostart", "enabled"),
    command<export_diagnostics>("export_diagnostics"),
    command<open_ollama>("open_ollama"),
    command<request_quit>("quit_app"),
    command<restart_after_stop>("restart_app"),
};

}  // namespace

std::span<const Command> application_commands() { return commands; }

}  // namespace brisal_ai_connector
