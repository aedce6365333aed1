// Where the log goes: the file connector.log, and the recent lines for the diagnostics report.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guarded.hpp"
#include "diagnostics/recent_lines.hpp"
#include "platform/files.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

/// For any thread.
class LogSink {
 public:
  /// Sets an oversized file aside first. Without a usable file, only the recent lines are kept.
  explicit LogSink(const Path& folder);

  void write_log_line(std::string_view text);
  /// The oldest first, without line ends.
  [[nodiscard]] std::vector<std::string> recent_lines();

 private:
  Guarded<std::optional<File>> file_;
  Guarded<RecentLogLines> recent_;
};

/// Sends the events of the whole process to a new sink, filtered by `BRISAL_CONNECTOR_LOG`.
std::shared_ptr<LogSink> init_logging(const Path& folder);

}  // namespace brisal_ai_connector
