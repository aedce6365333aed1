#include "base/log.hpp"

#include <fmt/compile.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <utility>

#include "base/clock.hpp"
#include "base/guarded.hpp"
#include "base/json.hpp"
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
  LogRedaction redaction;
};

Guarded<std::shared_ptr<const Destination>> destination;

/// Appends a field's value as the line shows it: a text redacted, then quoted.
struct FieldText {
  const LogRedaction& redaction;
  std::string& line;

  void operator()(std::string_view text) const { append_json_text(line, redaction.field(text)); }
  void operator()(Bare bare) const { line += bare.text; }
  void operator()(std::integral auto number) const {
    const fmt::format_int digits(number);
    line.append(digits.data(), digits.size());
  }
  void operator()(std::error_code error) const {
    (*this)(error ? fmt::format(FMT_COMPILE("{}:{}"), error.category().name(), error.value()) : "");
  }
};

/// A line is "<time> <level> <target>: <message>", then its fields; the level is padded to the
/// width of the longest on its left, and the time holds no blank.
template <class Text>
void append_event_head(Text& text, LogLevel level, std::string_view target,
                       std::string_view message) {
  fmt::format_to(std::back_inserter(text), FMT_COMPILE("{:>5} {}: {}"),
                 level_names[std::to_underlying(level)], target, message);
}

std::string format_event(const LogRedaction& redaction, LogLevel level, std::string_view target,
                         std::string_view message, LogFields fields) {
  std::string text = format_rfc3339(system_clock().wall(), 6);
  text += ' ';
  append_event_head(text, level, target, message);
  for (const LogField& field : fields) {
    text += ' ';
    text += field.name;
    text += '=';
    std::visit(FieldText{redaction, text}, field.value);
  }
  return text;
}

}  // namespace

void log_event(LogLevel level, std::string_view target, std::string_view message,
               LogFields fields) {
  const auto current = *destination.lock();
  if (!current || !current->filter.admits(level, target)) return;
  const LogRedaction& redaction = current->redaction;
  std::string text = format_event(redaction, level, target, message, fields);
  if (!is_valid_utf8(text)) text = repair_utf8(text);
  for (const std::string_view line : split(text, '\n'))
    current->output(redaction.line(line) + '\n');
}

bool is_log_event(std::string_view line, LogLevel level, std::string_view target,
                  std::string_view message) {
  const std::size_t time_end = line.find(' ');
  if (time_end == std::string_view::npos) return false;
  const std::string_view event = trim_ascii(line.substr(time_end));
  // Asked of every line that the window keeps: the head is put together without an allocation.
  fmt::memory_buffer head;
  append_event_head(head, level, target, message);
  const std::string_view unpadded = trim_ascii({head.data(), head.size()});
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

void set_log_output(LogFilter filter, LogOutput output, LogRedaction redaction) {
  *destination.lock() =
      std::make_shared<Destination>(std::move(filter), std::move(output), redaction);
}

}  // namespace brisal_connector_core
