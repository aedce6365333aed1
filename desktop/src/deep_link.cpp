/*
 * Picks pairing links out of command line arguments and treats them by whether app.state exists
 * yet. Before that, a link waits in app.startup; afterwards it is parsed into state->pending, the
 * slot that the pairing commands preview, confirm and cancel. The page then receives a preview, or
 * the code and message of the refusal.
 */
#include "deep_link.hpp"

#include <cstddef>

#include "application.hpp"
#include "site/pairing.hpp"

namespace brisal_ai_connector {
namespace {

constexpr std::size_t max_kept_link_bytes = 8192;

void keep_for_startup(Application& app, std::string_view link) {
  // A link of 8192 bytes is still kept; one of 8193 is dropped without showing the window, and a
  // link kept earlier stays.
  if (link.size() > max_kept_link_bytes) return;
  app.startup.pending_link = link;
  app.shell.show_window();
}

}  // namespace

void handle_deep_link(Application& app, std::string_view link) {
  if (!link.starts_with(pairing_link_prefix)) return;
  if (!app.state) {
    keep_for_startup(app, link);
    return;
  }

  app.shell.show_window();
  auto request = parse_pairing_link(link, app.state->runtime.config->dev_mode);
  if (!request) {
    // The page can ask for a pending pairing later, but would never learn of a refused link.
    const PairingError& error = request.error();
    app.shell.emit_or_hold("pairing-link-invalid",
                           JsonObject{{"code", error.code}, {"message", error.message}});
    return;
  }
  app.state->pending = std::move(*request);
  app.shell.emit("pairing-request", to_json(pairing_preview(*app.state->pending)));
}

void handle_links_among(Application& app, const CommandLine& arguments) {
  for (const SecretText& argument : arguments) handle_deep_link(app, argument);
}

}  // namespace brisal_ai_connector
