// Levelled events with named fields, from any thread: `log_info("gateway", "request", {{"status",
// 200}})`.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "base/secret.hpp"

namespace brisal_connector_core {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Off };

/// A text that is written without quotes.
struct Bare {
  std::string_view text;
};

struct LogField {
  template <std::convertible_to<std::string_view> Text>
  LogField(std::string_view field, const Text& text) : name(field), value(std::string_view(text)) {}
  template <std::signed_integral Number>
  LogField(std::string_view field, Number number) : name(field), value(std::int64_t{number}) {}
  template <std::unsigned_integral Number>
  LogField(std::string_view field, Number number) : name(field), value(std::uint64_t{number}) {}
  template <std::same_as<bool> Flag>
    requires std::unsigned_integral<Flag>
  LogField(std::string_view field, Flag flag) : name(field), value(Bare{flag ? "true" : "false"}) {}
  LogField(std::string_view field, Bare text) : name(field), value(text) {}
  /// Written as its category and number, such as "generic:13", since the system's own words may be
  /// in any language; no error is written as "".
  LogField(std::string_view field, std::error_code error) : name(field), value(error) {}
  LogField(std::string_view field, const SecretText& secret) = delete;

  std::string_view name;
  std::variant<std::string_view, Bare, std::int64_t, std::uint64_t, std::error_code> value;
};

using LogFields = std::initializer_list<LogField>;

void log_event(LogLevel level, std::string_view target, std::string_view message,
               LogFields fields = {});

inline void log_debug(std::string_view target, std::string_view message, LogFields fields = {}) {
  log_event(LogLevel::Debug, target, message, fields);
}
inline void log_info(std::string_view target, std::string_view message, LogFields fields = {}) {
  log_event(LogLevel::Info, target, message, fields);
}
inline void log_warn(std::string_view target, std::string_view message, LogFields fields = {}) {
  log_event(LogLevel::Warn, target, message, fields);
}
inline void log_error(std::string_view target, std::string_view message, LogFields fields = {}) {
  log_event(LogLevel::Error, target, message, fields);
}

/// Whether a line of the log is this event, whatever its fields. Only the fields quote what others
/// sent, so nobody else can make a line look like one of the program's own events.
[[nodiscard]] bool is_log_event(std::string_view line, LogLevel level, std::string_view target,
                                std::string_view message);

/// Decides which events are written. The directive with the longest matching target prefix holds.
class LogFilter {
 public:
  /// Reads directives such as "info,gateway=debug". Without a matching one, only errors pass.
  [[nodiscard]] static std::optional<LogFilter> parse(std::string_view directives);
  /// Level info, with the HTTP server and client at warn.
  [[nodiscard]] static LogFilter standard();

  [[nodiscard]] bool admits(LogLevel level, std::string_view target) const;

 private:
  struct Directive {
    std::string target;
    LogLevel level;
  };
  std::vector<Directive> directives_;
};

/// Receives one redacted line with its line feed, on the thread that logged it.
using LogOutput = std::function<void(std::string_view line)>;

/// How secrets are taken out of an event: out of each text field before it is quoted, since an
/// escaped tab or quote beside a secret hides it from the patterns and the escape of a control
/// character that splits a token leaves the rest of it to be read; and out of the whole line.
struct LogRedaction {
  std::string (*field)(std::string_view text) = nullptr;
  std::string (*line)(std::string_view text) = nullptr;
};

/// Sends every later event of the process to `output`, redacted as `redaction` says. Until then,
/// events are dropped.
void set_log_output(LogFilter filter, LogOutput output, LogRedaction redaction);

}  // namespace brisal_connector_core
