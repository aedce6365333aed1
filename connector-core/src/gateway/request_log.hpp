// The log's one event for each request, without letting strangers fill the disk with it, or crowd
// out the site's own lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "gateway/rate_limiter.hpp"

namespace brisal_connector_core {

/// What a chat answered in one reply adds to the line of its request.
struct UnaryChatFields {
  bool e2e = false;
  /// Whether a reply was made.
  bool ok = false;
  /// As the site sent it.
  std::string model;
  /// From the question to Ollama to the reply made of its answer.
  std::uint64_t upstream_ms = 0;
};

/// Each line is written on the loop's next turn, when the reply has been handed to the socket, so
/// that no caller waits for the log.
class RequestLog {
 public:
  explicit RequestLog(const Clock& clock) : clock_(clock) {}

  /// For a request that has a place in the rate window, which bounds their number.
  static void record(std::string_view route, std::uint16_t status, Instant start,
                     std::optional<UnaryChatFields> chat = std::nullopt);
  /// For a request of the site's that the rate window turned away. These have an allowance of their
  /// own, so that no stranger can use it up.
  void record_site_refusal(std::string_view route, std::uint16_t status, Instant start);
  /// For one that was turned away before its token was accepted, as a stranger's is. Beyond a
  /// generous allowance these are only counted.
  void record_turned_away(std::string_view route, std::uint16_t status, Instant start);

 private:
  static constexpr std::size_t refusals_per_hour = 1000;

  struct Allowance {
    RateLimiter lines{refusals_per_hour, 1h};
    RateLimiter warnings{1, 60s};
    std::uint64_t unlogged = 0;
  };

  /// `caller` tells the warning about unlogged events of one allowance from the other's.
  void record_within(Allowance& allowance, std::string_view message, std::string_view caller,
                     std::string_view route, std::uint16_t status, Instant start);

  const Clock& clock_;
  Allowance site_;
  Allowance strangers_;
};

/// Whether a line of the log is the event of a request that was turned away before its token was
/// accepted: those make room for the others first.
[[nodiscard]] bool is_turned_away_line(std::string_view line);

}  // namespace brisal_connector_core
