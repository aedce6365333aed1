/*
 * Answers, for Windows, what the rest of the program asks of its platform: its arguments,
 * environment, system version and whether Ollama is there. Wide text from Win32 is turned into
 * UTF-8 before it leaves. What cannot be had comes back as nothing or an empty string, not as an
 * error.
 */
#include "platform/system.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <tuple>

#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/windows/banner.hpp"
#include "platform/windows/win32.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::chrono::seconds version_deadline(10);
constexpr const char* ollama_app = "ollama app.exe";

// Only builds the path; nothing here checks that the folder exists.
std::optional<Path> ollama_folder() {
  const auto local_data = environment_variable("LOCALAPPDATA");
  if (!local_data) return std::nullopt;
  return path_from_utf8(*local_data) / "Programs" / "Ollama";
}

}  // namespace

// `constinit` sets these at compile time, so static initialisers elsewhere can read them in any
// order.
constinit const std::string_view os_name = "windows";
constinit const std::string_view tunnel_program_name = "cloudflared.exe";
constinit const std::string_view tunnel_lock_entry = "x86_64-pc-windows-msvc";

// `argv` is in the ANSI code page and may have lost characters, so the wide command line is split
// again. Index 0, the program itself, is skipped.
std::vector<std::string> program_arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  const ScopeExit release([&] { LocalFree(static_cast<void*>(wide)); });
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(repair_from_wide(wide[i]));
  return arguments;
}

// In text mode the C runtime would write "\n" as "\r\n" and take Ctrl+Z in input as its end.
void use_binary_standard_streams() {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

// Sockets and the system's own handles have no such limit. The C runtime's limit on its streams
// (`_setmaxstdio`) is left alone: the program opens its files through handles.
std::optional<std::uint64_t> raise_open_file_limit() { return std::nullopt; }

void keep_freed_memory_for_reuse() {}

std::optional<std::string> environment_variable(std::string_view name) {
  const std::wstring wide_name = to_wide(name);
  // A value of 300 characters does not fit the first buffer of 260: the call answers 301, and the
  // next try has 602. A variable set to nothing gives "", not `nullopt`.
  const auto value = read_wide_text([&](wchar_t* buffer, DWORD size) {
    return GetEnvironmentVariableW(wide_name.c_str(), buffer, size);
  });
  return value ? from_wide(*value) : std::nullopt;
}

std::optional<std::string> computer_name() { return environment_variable("COMPUTERNAME"); }

std::string windows_version() {
  // By its bare name, a cmd.exe in the working directory would be run instead.
  const auto system_folder = read_wide_text(GetSystemDirectoryW);
  if (!system_folder) return "";
  // `ver` is built into cmd.exe and has no program file to start.
  const auto answer =
      run_program({Path(*system_folder) / "cmd.exe", {"/C", "ver"}}, version_deadline);
  if (!answer || answer->exit_code != 0) return "";
  return version_in_banner(repair_utf8(answer->output));
}

bool ollama_installed() {
  const auto folder = ollama_folder();
  return folder && (canonical_path(*folder / "ollama.exe") || canonical_path(*folder / ollama_app));
}

// A failed start is dropped, so callers learn nothing of it.
void launch_ollama_app() {
  if (const auto folder = ollama_folder()) std::ignore = start_detached({*folder / ollama_app});
}

}  // namespace brisal_connector_core
