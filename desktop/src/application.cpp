#include "application.hpp"

#include "base/build_settings.hpp"
#include "base/log.hpp"
#include "commands/dispatcher.hpp"
#include "exit_gate.hpp"

namespace brisal_ai_connector {

Application::Application(Shell& user_shell, std::shared_ptr<LogSink> sink, ApplicationOptions given)
    : shell(user_shell), log(std::move(sink)), options(std::move(given)) {
  log_info("app", "app starting", {{"version", connector_version}});
  tasks.spawn("start-up", supervise_startup(*this));
}

void Application::on_invocation(Invocation invocation) {
  tasks.spawn("command", dispatch(*this, std::move(invocation)));
}

void Application::on_exit_request() { request_quit(*this); }

}  // namespace brisal_ai_connector
