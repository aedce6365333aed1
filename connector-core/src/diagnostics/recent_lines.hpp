// The log's newest lines, kept for the diagnostics report. Those of requests turned away before
// their token was accepted have room of their own and are shown last, so that a flood of strangers
// cannot push out the warnings, heartbeats and tunnel lines before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace brisal_connector_core {

/// Not for threads at once.
class RecentLogLines {
 public:
  /// How many lines the report shows at most, and so how many of each kind are kept.
  static constexpr std::size_t max_shown = 500;

  /// One line, without its line end.
  void add(std::string_view line);
  /// Oldest first.
  [[nodiscard]] std::vector<std::string> kept() const;
  /// What the report shows, oldest first: the newest lines, those turned away given the room that
  /// the others leave.
  [[nodiscard]] std::vector<std::string> shown() const;

 private:
  struct Line {
    std::uint64_t number;
    std::string text;
  };

  std::deque<Line> turned_away_;
  std::deque<Line> others_;
  std::uint64_t added_ = 0;
};

}  // namespace brisal_connector_core
