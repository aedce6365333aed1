#include "tray.hpp"

#include <fmt/core.h>

#include <utility>

#include "application.hpp"
#include "base/event_loop.hpp"
#include "exit_gate.hpp"
#include "platform/system.hpp"
#include "runtime/connection_check.hpp"
#include "tray_labels.hpp"

namespace brisal_ai_connector {
namespace {

constexpr std::string_view on = "●";
constexpr std::string_view between = "◐";
constexpr std::string_view off = "○";

std::string status_line(std::string_view symbol, std::string_view language, TrayLabelKey key) {
  return fmt::format("{} {}", symbol, tray_label(language, key));
}

std::string site_line(std::string_view language, const RuntimeStatus& status) {
  using enum TrayLabelKey;
  switch (status.site ? status.site->link : SiteLinkState::NotPaired) {
    case SiteLinkState::NotPaired: return status_line(off, language, WpNone);
    case SiteLinkState::Pairing: return status_line(between, language, WpPairing);
    case SiteLinkState::Connected: return status_line(on, language, WpConnected);
    case SiteLinkState::Offline: return status_line(off, language, WpOffline);
    case SiteLinkState::Revoked: return status_line(off, language, WpRevoked);
  }
  std::unreachable();
}

std::string ollama_line(std::string_view language, const RuntimeStatus& status) {
  using enum TrayLabelKey;
  switch (status.ollama.status) {
    case OllamaState::Running:
      return status.paused ? status_line(between, language, Paused) : "● Ollama online";
    case OllamaState::Stopped: return status_line(off, language, OllamaStopped);
    case OllamaState::NotInstalled: return status_line(off, language, OllamaMissing);
    case OllamaState::Incompatible: return status_line(off, language, OllamaOld);
  }
  std::unreachable();
}

Task<> tray_check_connection(Application& app) {
  if (!app.state) co_return;
  const CheckReport report = co_await run_connection_check(app.state->runtime);
  app.shell.emit("check-report", to_json(report));
}

}  // namespace

void build_tray(Shell& shell, std::string_view language, const RuntimeStatus& status) {
  const auto action = [language](TrayMenuId id, TrayLabelKey key) {
    return TrayEntry{id, std::string(tray_label(language, key))};
  };
  shell.show_tray({
      {.id = TrayMenuId::StatusWp, .text = site_line(language, status), .enabled = false},
      {.id = TrayMenuId::StatusOllama, .text = ollama_line(language, status), .enabled = false},
      {.id = TrayMenuId::Separator},
      action(TrayMenuId::Open, TrayLabelKey::Open),
      action(TrayMenuId::Check, TrayLabelKey::Check),
      action(TrayMenuId::OpenOllama, TrayLabelKey::Ollama),
      action(TrayMenuId::Settings, TrayLabelKey::Settings),
      {.id = TrayMenuId::Separator},
      action(TrayMenuId::Quit, TrayLabelKey::Quit),
  });
}

void update_tray_status(Shell& shell, std::string_view language, const RuntimeStatus& status) {
  shell.set_tray_text(TrayMenuId::StatusWp, site_line(language, status));
  shell.set_tray_text(TrayMenuId::StatusOllama, ollama_line(language, status));
}

void handle_tray_menu_event(Application& app, TrayMenuId item) {
  switch (item) {
    case TrayMenuId::Open: app.shell.show_window(); break;
    case TrayMenuId::Check: app.tasks.spawn("connection check", tray_check_connection(app)); break;
    case TrayMenuId::OpenOllama: app.tasks.spawn("open Ollama", offload(launch_ollama_app)); break;
    case TrayMenuId::Settings:
      app.shell.show_window();
      // The tray appears a moment before the page has learnt that the start is over.
      app.shell.emit_or_hold("navigate", "settings");
      break;
    case TrayMenuId::Quit: request_quit(app); break;
    case TrayMenuId::Separator:
    case TrayMenuId::StatusWp:
    case TrayMenuId::StatusOllama: break;
  }
}

}  // namespace brisal_ai_connector
