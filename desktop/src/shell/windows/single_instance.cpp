#include "shell/windows/single_instance.hpp"

#include <thread>

#include "base/clock.hpp"
#include "base/text.hpp"
#include "identity.hpp"

namespace brisal_ai_connector {
namespace {

/// Marks data as a command line: arguments in UTF-8 with a zero byte between them.
constexpr ULONG_PTR command_line_tag = 0x42414943;
constexpr std::chrono::milliseconds hand_over_limit = 25s;
constexpr auto retry_interval = 50ms;

bool hand_over(const CommandLine& arguments) {
  HWND first = FindWindowW(instance_window_class().c_str(), nullptr);
  if (!first) return false;
  // Only the process that the user has just started may bring a window to the front.
  DWORD process = 0;
  GetWindowThreadProcessId(first, &process);
  AllowSetForegroundWindow(process);

  SecretText joined;
  for (const SecretText& argument : arguments) {
    if (!joined.empty()) joined.push_back('\0');
    joined.append(argument);
  }
  COPYDATASTRUCT data{command_line_tag, static_cast<DWORD>(joined.size()), joined.data()};
  DWORD_PTR taken = 0;
  return SendMessageTimeoutW(first, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ERRORONEXIT, hand_over_limit.count(), &taken) &&
         taken;
}

}  // namespace

std::wstring instance_window_class() { return to_wide(app_identifier); }

std::optional<Handle> claim_single_instance(const CommandLine& arguments) {
  const std::wstring name = LR"(Local\)" + to_wide(app_identifier);
  // The first instance may not have its window yet, or may be just leaving.
  for (const Instant deadline = now() + hand_over_limit; now() < deadline;) {
    HANDLE created = CreateMutexW(nullptr, FALSE, name.c_str());
    const bool is_first = created && GetLastError() != ERROR_ALREADY_EXISTS;
    if (Handle mutex = own(created); is_first) return mutex;
    if (hand_over(arguments)) break;
    std::this_thread::sleep_for(retry_interval);
  }
  return std::nullopt;
}

std::optional<CommandLine> handed_over_command_line(const Message& message) {
  if (message.kind != WM_COPYDATA) return std::nullopt;
  const auto& data = message.record<COPYDATASTRUCT>();
  if (data.dwData != command_line_tag) return std::nullopt;
  const auto arguments = split({static_cast<const char*>(data.lpData), data.cbData}, '\0');
  return CommandLine(arguments.begin(), arguments.end());
}

}  // namespace brisal_ai_connector
