// The program: the window on the main thread, and the application on the network thread.
#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "application.hpp"
#include "base/log.hpp"
#include "base/thread_sync.hpp"
#include "deep_link.hpp"
#include "identity.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"
#include "shell/native_shell.hpp"

namespace brisal_ai_connector {
namespace {

/// The other threads are not waited for: the connector has stopped or never ran, and a worker may
/// sit at the keyring's prompt for good.
[[noreturn]] void end_process(int status) {
  // Nothing is left to report a failed flush to.
  (void)std::fflush(nullptr);
  std::_Exit(status);
}

[[noreturn]] void give_up(std::string_view problem) {
  fmt::print(stderr, "Anwendung konnte nicht initialisiert werden: {}\n", problem);
  end_process(101);
}

CommandLine read_command_line(int argc, char** argv) {
  CommandLine arguments{argc > 0 ? argv[0] : ""};
  for (const std::string& argument : program_arguments(argc, argv))
    arguments.emplace_back(argument);
  return arguments;
}

Result<TunnelBinary, TunnelError> find_packaged_tunnel() {
  const auto program = executable_path();
  if (!program) return fail(TunnelError::TunnelBinaryMissing);
  const Path folder = program->parent_path();
  return verify_packaged_tunnel(folder / tunnel_program_name, folder / "cloudflared.lock.json");
}

ApplicationOptions application_options(const AppFolders& folders) {
  return {
      .connector = {.config_path = folders.config / "config.json",
                    .data_folder = folders.data,
                    .secrets = std::make_shared<SystemSecretStore>(std::string(app_identifier))},
      .find_tunnel_binary = find_packaged_tunnel};
}

/// Returns once the application listens to the shell. The thread shares the hand-over, so that it
/// outlives the call that gives it.
void start_network_thread(NativeShell& shell, const AppFolders& folders,
                          const CommandLine& arguments) {
  const auto listening = std::make_shared<Handover<bool>>();
  start_detached_thread([&, listening] {
    EventLoop loop;
    Application app(shell, init_logging(folders.logs), application_options(folders));
    shell.attach(app);
    handle_links_among(app, arguments);
    listening->give(true);
    Event never_set;
    loop.run(never_set.wait());
  });
  listening->take();
}

/// Without arguments, so that the window shows and a pairing link is not followed twice.
void start_again() {
  const auto program = executable_path();
  if (!program || !start_detached({.program = *program})) log_error("app", "restart failed");
}

[[noreturn]] void run(const CommandLine& arguments) {
  const auto system = open_window_system();
  if (!system) give_up(system.error());
  if (!(*system)->claim_instance(arguments)) end_process(0);
  const auto folders = app_folders(app_identifier);
  if (!folders) give_up("the user's folders are unknown");

  NativeShell shell(**system);
  start_network_thread(shell, *folders, arguments);
  register_link_scheme();
  const auto ending = shell.run({
      .hidden = std::ranges::count(arguments, start_hidden_argument, &SecretText::view) > 0,
      .data_folder = folders->logs.parent_path(),
  });
  if (!ending) give_up(ending.error());
  if (*ending == Ending::Restart) start_again();
  end_process(0);
}

}  // namespace
}  // namespace brisal_ai_connector

int main(int argc, char** argv) {
  brisal_ai_connector::run(brisal_ai_connector::read_command_line(argc, argv));
}
