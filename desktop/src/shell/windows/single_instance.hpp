// One instance for each logon session: the first holds a named mutex, and a later one sends the
// first one's hidden window its command line.
#pragma once

#include <optional>
#include <string>

#include "shell/shell.hpp"
#include "shell/windows/window.hpp"

namespace brisal_ai_connector {

/// The class of the window that takes command lines. The installer ends the program by closing it.
[[nodiscard]] std::wstring instance_window_class();

/// Held for as long as this is the one instance. Nothing once another has taken the command line.
[[nodiscard]] std::optional<Handle> claim_single_instance(const CommandLine& arguments);

/// Nothing when the message is of another kind.
[[nodiscard]] std::optional<CommandLine> handed_over_command_line(const Message& message);

}  // namespace brisal_ai_connector
