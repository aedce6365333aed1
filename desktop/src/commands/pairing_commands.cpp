// Pairing in two steps, so that the user confirms the very host that is paired; and unpairing.
#include <utility>

#include "commands/command.hpp"
#include "runtime/pair_site.hpp"
#include "runtime/unpairing.hpp"

namespace brisal_ai_connector {
namespace {

// The pending request is replaced only once the new site and code have parsed, so refused input
// leaves an earlier request waiting.
PairingResult<PairingPreview> preview_pairing(DesktopState& state, const std::string& site,
                                              const SecretText& code) {
  auto request = parse_pairing_request(site, code, state.runtime.config->dev_mode);
  if (!request) return fail(request);
  state.pending = std::move(*request);
  return pairing_preview(*state.pending);
}

std::optional<PairingPreview> pending_pairing(DesktopState& state) {
  if (!state.pending) return std::nullopt;
  return pairing_preview(*state.pending);
}

void cancel_pairing(DesktopState& state) { state.pending.reset(); }

// The host is taken by value, so the coroutine keeps its own copy while it is suspended.
Task<CommandResult<PairingOutcome>> confirm_pairing(DesktopState& state,
                                                    std::string confirmed_host) {
  // Taking the request out before the checks uses it up on each attempt: after a wrong host or a
  // failed pairing, a second confirmation finds nothing and gets no_pending_pairing. A link that
  // arrives during the wait for pair_site fills the emptied slot and leaves this request alone.
  auto request = std::exchange(state.pending, std::nullopt);
  if (!request) {
    co_return fail(
        CommandError{"no_pending_pairing", "Es liegt keine Kopplung zur Bestätigung vor."});
  }
  // A link may have replaced the request since the user saw it.
  if (request->site_url.host() != confirmed_host) {
    co_return fail(command_error(PairingFailure::NotConfirmed));
  }
  auto outcome = co_await pair_site(state.runtime, std::move(*request));
  if (!outcome) co_return fail(command_error(outcome.error()));
  co_return std::move(*outcome);
}

// The texts after a command's name label its arguments, in the order of the function's parameters
// after the state.
constexpr std::array commands{
    command<preview_pairing>("preview_pairing", "site", "code"),
    command<pending_pairing>("pending_pairing"),
    command<cancel_pairing>("cancel_pairing"),
    command<confirm_pairing>("confirm_pairing", "confirmedHost"),
    command<unpair>("unpair"),
    command<retry_cleanup>("retry_cleanup"),
};

}  // namespace

std::span<const Command> pairing_commands() { return commands; }

}  // namespace brisal_ai_connector
