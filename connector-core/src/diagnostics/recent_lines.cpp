/*
 * Sorts lines into two bounded queues that share one counter, and merges them by number when they
 * are read back.
 */
#include "diagnostics/recent_lines.hpp"

#include <algorithm>
#include <iterator>
#include <ranges>

#include "gateway/request_log.hpp"

namespace brisal_connector_core {
namespace {

/// The lines of both kinds in the order that they were added.
std::vector<std::string> texts_in_order(const auto& turned_away, const auto& others) {
  using Line = std::ranges::range_value_t<decltype(others)>;
  std::vector<Line> merged;
  // Merging needs sorted input, which holds because numbers only grow and lines are only appended.
  // It copies the lines, so moving their texts out below leaves the queues intact.
  std::ranges::merge(turned_away, others, std::back_inserter(merged), {}, &Line::number,
                     &Line::number);
  std::vector<std::string> texts;
  texts.reserve(merged.size());
  for (Line& line : merged) texts.push_back(std::move(line.text));
  return texts;
}

}  // namespace

void RecentLogLines::add(std::string_view line) {
  auto& kind = is_turned_away_line(line) ? turned_away_ : others_;
  if (kind.size() == max_shown) kind.pop_front();
  kind.push_back({added_++, std::string(line)});
}

std::vector<std::string> RecentLogLines::kept() const {
  return texts_in_order(turned_away_, others_);
}

std::vector<std::string> RecentLogLines::shown() const {
  // Cannot go below zero, as `add` caps each queue. With 480 others and 100 turned away, room is
  // 20 and the oldest 80 are skipped.
  const std::size_t room = max_shown - others_.size();
  const auto newest_turned_away =
      turned_away_ | std::views::drop(turned_away_.size() - std::min(room, turned_away_.size()));
  return texts_in_order(newest_turned_away, others_);
}

}  // namespace brisal_connector_core
