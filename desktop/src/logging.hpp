// Where the log goes: the file connector.log, and the recent lines for the diagnostics report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded.hpp"
#include "platform/files.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

/// For any thread.
class LogSink {
 public:
  /// Of each kind: the requests turned away before their token was accepted, and all others.
  static constexpr std::size_t max_recent_lines = 500;

  /// Sets an oversized file aside first. Without a usable file, only the recent lines are kept.
  explicit LogSink(const Path& folder);

  void write_log_line(std::string_view text);
  /// The oldest first, without line ends.
  [[nodiscard]] std::vector<std::string> recent_lines();

 private:
  struct RecentLine {
    std::uint64_t number;
    std::string text;
  };
  /// A flood of strangers' requests takes the room of its own kind alone, so that the warnings,
  /// heartbeats and tunnel lines before it are still there to export.
  struct RecentLines {
    std::deque<RecentLine> turned_away;
    std::deque<RecentLine> others;
    std::uint64_t written = 0;
  };

  Guarded<std::optional<File>> file_;
  Guarded<RecentLines> recent_;
};

/// Sends the events of the whole process to a new sink, filtered by `BRISAL_CONNECTOR_LOG`.
std::shared_ptr<LogSink> init_logging(const Path& folder);

}  // namespace brisal_ai_connector
