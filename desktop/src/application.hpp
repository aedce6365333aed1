// The application without its window: what the page's commands and the shell's events act on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/task_group.hpp"
#include "logging.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"
#include "site/pairing.hpp"
#include "startup.hpp"

namespace brisal_ai_connector {

struct ApplicationOptions {
  /// The start-up adds the phase callback and the tunnel launcher.
  ConnectorOptions connector;
  /// Blocks.
  std::function<Result<TunnelBinary, TunnelError>()> find_tunnel_binary;
  /// Takes the place of the user's downloads folder.
  std::optional<Path> export_folder = {};
};

/// What exists only once the connector runs.
struct DesktopState {
  DesktopState(ConnectorRuntime& core, std::string code)
      : runtime(core), language(std::move(code)) {}

  ConnectorRuntime& runtime;
  /// Of the tray and the window.
  std::string language;
  /// The pairing that waits for the user's confirmation.
  std::optional<PairingRequest> pending;
  /// Keeps the log-in entry and the saved flag in step when switches overlap.
  AsyncMutex autostart_turn;
};

/// Made and used on the network thread.
class Application final : public ShellListener {
 public:
  Application(Shell& user_shell, std::shared_ptr<LogSink> sink, ApplicationOptions given);

  void on_invocation(Invocation invocation) override;
  void on_tray_item(TrayMenuId item) override;
  void on_second_instance(const CommandLine& arguments) override;
  void on_exit_request() override;

  Shell& shell;
  const std::shared_ptr<LogSink> log;
  const ApplicationOptions options;
  Startup startup;
  std::unique_ptr<ConnectorRuntime> core;
  std::optional<DesktopState> state;
  /// Set by the first quit or restart.
  bool leaving = false;
  TaskGroup tasks;
};

}  // namespace brisal_ai_connector
