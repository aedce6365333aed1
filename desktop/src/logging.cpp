/*
 * Writes each log text to a file and to a list of recent lines, each behind its own lock. The file
 * is chosen once, when the sink is built, and a missing one is tolerated from then on.
 * init_logging builds the sink and installs it as the output of the process.
 */
#include "logging.hpp"

#include <cstdint>
#include <tuple>

#include "base/log.hpp"
#include "base/text.hpp"
#include "platform/system.hpp"
#include "redaction/redact.hpp"

namespace brisal_ai_connector {
namespace {

constexpr std::uint64_t max_log_bytes_at_start = std::uint64_t{5} * 1024 * 1024;

std::optional<File> open_log_file(const Path& folder) {
  if (!ensure_private_dir(folder)) return std::nullopt;
  const Path path = folder / "connector.log";
  const auto info = file_info(path);
  // Renaming has to come before the opening, which would otherwise append to the old file. Exactly
  // 5 MiB still stays; if the renaming fails, the oversized file is simply continued.
  if (info && info->kind == FileKind::Regular && info->size > max_log_bytes_at_start) {
    std::ignore = replace_file(path, folder / "connector.log.1");
  }
  auto file = File::open(path, File::Mode::Append);
  if (!file) return std::nullopt;
  return std::move(*file);
}

}  // namespace

LogSink::LogSink(const Path& folder) : file_(open_log_file(folder)) {}

void LogSink::write_log_line(std::string_view text) {
  {
    // The inner block releases the file's lock before the other one is taken, so the two are never
    // held together.
    const auto file = file_.lock();
    if (auto& open = *file) std::ignore = open->write(text);
  }

  auto lines = split(text, '\n');
  // A final line end leaves an empty last piece: "a\nb\n" splits into "a", "b" and "", and only
  // the first two are kept.
  if (lines.back().empty()) lines.pop_back();
  const auto recent = recent_.lock();
  for (std::string_view line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    recent->add(line);
  }
}

std::vector<std::string> LogSink::recent_lines() { return recent_.lock()->kept(); }

std::shared_ptr<LogSink> init_logging(const Path& folder) {
  const auto sink = std::make_shared<LogSink>(folder);
  const auto directives = environment_variable("BRISAL_CONNECTOR_LOG");
  // An unset variable and one that does not parse both lead to the standard filter.
  const auto filter = directives ? LogFilter::parse(*directives) : std::nullopt;
  // The lambda's copy of the pointer keeps the sink alive for as long as the log output is
  // installed.
  set_log_output(filter.value_or(LogFilter::standard()),
                 [sink](std::string_view line) { sink->write_log_line(line); });
  return sink;
}

}  // namespace brisal_ai_connector
