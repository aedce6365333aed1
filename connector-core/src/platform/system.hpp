// Facts about this computer, and what is named or found differently on each system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisal_connector_core {

/// "windows" or "linux".
extern const std::string_view os_name;
inline constexpr std::string_view arch_name = "x86_64";

/// The file name of the tunnel client, and its entry in the lock file.
extern const std::string_view tunnel_program_name;
extern const std::string_view tunnel_lock_entry;

/// The arguments of `main` after the program's name, in UTF-8. On Windows `argv` is in a legacy
/// code page, so they are taken from the command line itself.
std::vector<std::string> program_arguments(int argc, char** argv);

/// Makes the standard streams pass bytes unchanged, where Windows would translate line ends.
void use_binary_standard_streams();

/// Lifts this process's limit of open files and sockets as far as the system lets it, which on
/// many Linux desktops is far above the 1,024 that a program is given. Gives the limit now in
/// force, or nothing where no such limit applies to sockets, as on Windows.
std::optional<std::uint64_t> raise_open_file_limit();

/// Lets the allocator keep a few mebibytes of freed memory for the next request, where it would
/// hand them back to the system at once and fault them in again: a long prompt's buffers took a
/// fifth of its reply's time so. Windows keeps such memory by itself.
void keep_freed_memory_for_reuse();

/// Nothing when the variable is not set or is not valid Unicode.
std::optional<std::string> environment_variable(std::string_view name);

/// `COMPUTERNAME`, or on Linux the host name.
std::optional<std::string> computer_name();

/// The system's version number (on Linux the kernel's), or "" when it cannot be found. Blocks, on
/// Windows for as long as the command interpreter takes to answer and at most a few seconds.
std::string windows_version();

bool ollama_installed();

/// Starts Ollama so that it outlives this program. A failure is not reported.
void launch_ollama_app();

/// The address from which this computer reaches the internet, or nothing without a route. No
/// packet is sent.
std::optional<std::string> default_route_address();

}  // namespace brisal_connector_core
