#include "base/log.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "base/clock.hpp"
#include "base/guarded.hpp"
#include "base/json.hpp"
#include "base/redact.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::array<std::string_view, 6> level_names{"TRACE", "DEBUG", "INFO",
                                                      "WARN",  "ERROR", "OFF"};

std::optional<LogLevel> parse_level(std::string_view text) {
  const auto* const name = std::ranges::find(level_names, ascii_upper(text));
  if (name == level_names.end()) return std::nullopt;
  return static_cast<LogLevel>(name - level_names.begin());
}

bool is_target(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) {
    return is_ascii_alphanumeric(c) || c == '_' || c == ':' || c == '-';
  });
}

struct Destination {
  LogFilter filter;
  LogOutput output;
};

Guarded<std::shared_ptr<const Destination>> destination;

// Redacted before it is escaped too: an escaped tab or quote beside a secret hides it from the
// patterns that the whole line passes through, and the escape of a control character that splits
// a token leaves the rest of the token to be read.
std::string field_text(std::string_view text) {
  return write_json(Json(redact_text_across_controls(text, ControlChars::Kept)));
}
std::string field_text(Bare bare) { return std::string(bare.text); }
std::string field_text(std::integral auto number) { return std::to_string(number); }
std::string field_text(std::error_code error) {
  return field_text(error ? fmt::format("{}:{}", error.category().name(), error.value()) : "");
}

/// A line is "<time> <level> <target>: <message>", then its fields; the level is padded to the
/// width of the longest on its left, and the time holds no blank.
std::string event_head(LogLevel level, std::string_view target, std::string_view message) {
  return fmt::format("{:>5} {}: {}", level_names[std::to_underlying(level)], target, message);
}

std::string format_event(LogLevel level, std::string_view target, std::string_view message,
                         LogFields fields) {
  std::string text = fmt::format("{} {}", format_rfc3339(system_clock().wall(), 6),
                                 event_head(level, target, message));
  for (const LogField& field : fields) {
    const auto value = std::visit([](auto each) { return field_text(each); }, field.value);
    fmt::format_to(std::back_inserter(text), " {}={}", field.name, value);
  }
  return text;
}

}  // namespace

void log_event(LogLevel level, std::string_view target, std::string_view message,
               LogFields fields) {
  const auto current = *destination.lock();
  if (!current || !current->filter.admits(level, target)) return;
  const std::string text = repair_utf8(format_event(level, target, message, fields));
  for (const std::string_view line : split(text, '\n')) current->output(redact_text(line) + '\n');
}

bool is_log_event(std::string_view line, LogLevel level, std::string_view target,
                  std::string_view message) {
  const std::size_t time_end = line.find(' ');
  if (time_end == std::string_view::npos) return false;
  const std::string_view event = trim_ascii(line.substr(time_end));
  const std::string head = event_head(level, target, message);
  const std::string_view unpadded = trim_ascii(head);
  return event.starts_with(unpadded) &&
         (event.size() == unpadded.size() || event[unpadded.size()] == ' ');
}

std::optional<LogFilter> LogFilter::parse(std::string_view directives) {
  LogFilter filter;
  for (const std::string_view entry : split(directives, ',')) {
    const auto sides = split(trim_ascii(entry), '=');
    const auto level = parse_level(sides.back());
    if (sides.size() == 1 && sides.front().empty()) continue;
    if (sides.size() == 1 && level) {
      filter.directives_.push_back({"", *level});
    } else if (is_target(sides.front()) && (sides.size() == 1 || (sides.size() == 2 && level))) {
      filter.directives_.push_back({std::string(sides.front()), level.value_or(LogLevel::Trace)});
    } else {
      return std::nullopt;
    }
  }
  return filter;
}

LogFilter LogFilter::standard() {
  LogFilter filter;
  filter.directives_ = {{"", LogLevel::Info}, {"http", LogLevel::Warn}};
  return filter;
}

bool LogFilter::admits(LogLevel level, std::string_view target) const {
  const Directive* best = nullptr;
  for (const Directive& directive : directives_) {
    if (!target.starts_with(directive.target)) continue;
    if (!best || directive.target.size() >= best->target.size()) best = &directive;
  }
  return level >= (best ? best->level : LogLevel::Error);
}

void set_log_output(LogFilter filter, LogOutput output) {
  *destination.lock() = std::make_shared<Destination>(std::move(filter), std::move(output));
}

}  // namespace brisal_connector_core
