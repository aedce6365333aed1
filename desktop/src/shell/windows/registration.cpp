// The log-in start and the link scheme, as values in the current user's registry.
#include <array>
#include <utility>

#include "identity.hpp"
#include "platform/folders.hpp"
#include "shell/window_system.hpp"
#include "shell/windows/registry.hpp"

namespace brisal_ai_connector {
namespace {

constexpr const wchar_t* run_key = LR"(Software\Microsoft\Windows\CurrentVersion\Run)";
constexpr const wchar_t* startup_approved_key =
    LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run)";

/// Unquoted, a path with a blank would start whatever program its first part names.
IoResult<std::wstring> quoted_program() {
  const auto program = executable_path();
  if (!program) return fail_with_last_error();
  return L'"' + program->native() + L'"';
}

class RunValue final : public Autostart {
 public:
  IoResult<bool> is_enabled() const override {
    if (const auto stored = entry_.read_bytes(); !stored) {
      if (is_not_found(stored.error())) return false;
      return fail(stored);
    }
    const std::string approval = approval_.read_bytes().value_or("");
    return approval.empty() || approval.front() % 2 == 0;
  }

  IoResult<> set_enabled(bool enabled) override {
    if (const auto cleared = approval_.remove(); !cleared) return cleared;
    if (!enabled) return entry_.remove();
    const auto wanted = command();
    if (!wanted) return fail(wanted);
    return entry_.write_text(*wanted);
  }

  IoResult<> repair() override {
    const auto stored = entry_.read_text();
    if (!stored) return is_not_found(stored.error()) ? IoResult<>() : fail(stored);
    const auto wanted = command();
    if (!wanted) return fail(wanted);
    if (*stored == *wanted) return {};
    return entry_.write_text(*wanted);
  }

 private:
  static IoResult<std::wstring> command() {
    const auto program = quoted_program();
    if (!program) return program;
    return *program + L' ' + to_wide(start_hidden_argument);
  }

  RegistryValue entry_{run_key, to_wide(product_name)};
  /// The Task Manager switches an entry off by making the first byte of this value odd.
  RegistryValue approval_{startup_approved_key, entry_.name};
};

}  // namespace

std::unique_ptr<Autostart> system_autostart() { return std::make_unique<RunValue>(); }

void register_link_scheme() {
  const auto program = quoted_program();
  if (!program) return;
  const std::wstring scheme = LR"(Software\Classes\)" + to_wide(link_scheme);
  const std::array<std::pair<RegistryValue, std::wstring>, 4> values{{
      {{scheme}, L"URL:" + to_wide(product_name)},
      {{scheme, L"URL Protocol"}, L""},
      {{scheme + LR"(\DefaultIcon)"}, *program + L",0"},
      {{scheme + LR"(\shell\open\command)"}, *program + LR"( "%1")"},
  }};
  for (const auto& [value, text] : values) {
    if (!value.write_text(text)) return;
  }
}

}  // namespace brisal_ai_connector
