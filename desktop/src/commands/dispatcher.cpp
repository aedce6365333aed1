/*
 * Takes a page call from its name to its answer: the command is looked up in the group tables, run
 * through its binding, and its result masked before it leaves. Calls that cannot run and commands
 * that throw are answered with a plain text, whereas a command's own failure arrives as an error
 * object.
 */
#include "commands/dispatcher.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <exception>

#include "base/log.hpp"
#include "commands/command.hpp"
#include "redaction/held_secrets.hpp"

namespace brisal_ai_connector {
namespace {

Answer refusal(std::string_view text) { return Answer(std::unexpect, text); }

const Command* find_command(std::string_view name) {
  for (const auto group :
       {application_commands(), settings_commands(), pairing_commands(), image_commands()}) {
    // The first match wins, so a name used in two groups would reach only the earlier one.
    const auto found = std::ranges::find(group, name, &Command::name);
    if (found != group.end()) return &*found;
  }
  return nullptr;
}

Task<Answer> run_command(Application& app, const Invocation& invocation) {
  const Command* command = find_command(invocation.command);
  if (!command) co_return refusal(fmt::format("command {} not found", invocation.command));
  try {
    // Awaited inside the `try`, so that an exception thrown after the command was suspended is
    // caught too. The page gets only the general text below; the details go to the log.
    co_return co_await command->run(*command, app, invocation.arguments);
  } catch (const std::exception& error) {
    log_error("app", "command failed", {{"command", command->name}, {"error", error.what()}});
  }
  co_return refusal(fmt::format("command `{}` failed unexpectedly", command->name));
}

}  // namespace

Answer binding::not_started(const Command& command) {
  return refusal(fmt::format("`state` is not managed yet for command `{}`", command.name));
}

Answer binding::bad_argument(const Command& command, std::string_view key, const Json& arguments) {
  // Tells apart why reading failed: `set_autostart` without `enabled` gives "missing", with an
  // unreadable value "invalid".
  const std::string_view fault = json_member(arguments, key) ? "invalid" : "missing";
  return refusal(fmt::format("{} argument `{}` for command `{}`", fault, key, command.name));
}

Task<> dispatch(Application& app, Invocation invocation) {
  const Answer answer = co_await run_command(app, invocation);
  // Values and errors are both masked, since either can carry text that holds a secret.
  invocation.answer(answer ? Answer(mask_held_secrets_in(*answer))
                           : Answer(std::unexpect, mask_held_secrets_in(answer.error())));
}

}  // namespace brisal_ai_connector
