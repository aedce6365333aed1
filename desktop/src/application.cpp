/*
 * Brings the application up and passes shell events on. The constructor logs, raises the process
 * limits and spawns the start-up as a task; each page command then becomes another task in the
 * same group, while tray items, second launches and exit requests go straight to their handlers.
 * Events can arrive while `state` is still empty.
 */
#include "application.hpp"

#include "base/build_settings.hpp"
#include "base/log.hpp"
#include "commands/dispatcher.hpp"
#include "deep_link.hpp"
#include "exit_gate.hpp"
#include "platform/system.hpp"
#include "tray.hpp"

namespace brisal_ai_connector {

Application::Application(Shell& user_shell, std::shared_ptr<LogSink> sink, ApplicationOptions given)
    : shell(user_shell), log(std::move(sink)), options(std::move(given)) {
  log_info("app", "app starting", {{"version", connector_version}});
  keep_freed_memory_for_reuse();
  // So that a crowd of callers meets the gateway's cap on connections long before this limit.
  if (const auto open_files = raise_open_file_limit()) {
    log_info("app", "open file limit", {{"limit", *open_files}});
  }
  // Comes last, so that the limit on open files has been dealt with before the start-up begins.
  tasks.spawn("start-up", supervise_startup(*this));
}

void Application::on_invocation(Invocation invocation) {
  tasks.spawn("command", dispatch(*this, std::move(invocation)));
}

void Application::on_tray_item(TrayMenuId item) { handle_tray_menu_event(*this, item); }

void Application::on_second_instance(const CommandLine& arguments) {
  shell.show_window();
  handle_links_among(*this, arguments);
}

void Application::on_exit_request() { request_quit(*this); }

}  // namespace brisal_ai_connector
