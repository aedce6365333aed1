// The log's one event for each request, without letting strangers fill the disk with it, or crowd
// out the site's own lines; and the allowance that bounds those and the tunnel client's lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "gateway/rate_limiter.hpp"

namespace brisal_connector_core {

/// For lines that others can make us write: a bounded number in a window, beyond which they are
/// only counted, and a warning a minute tells how many were left out.
class LogAllowance {
 public:
  /// What the warning says, and whose lines it counts.
  struct Warning {
    std::string_view target;
    std::string_view message;
    std::string_view caller;
  };

  LogAllowance(std::size_t lines, Duration window, Warning warning)
      : lines_(lines, window), warning_(warning) {}

  /// Whether a line may be written now.
  [[nodiscard]] bool admit(Instant now);

 private:
  RateLimiter lines_;
  RateLimiter warnings_{1, 60s};
  std::uint64_t unlogged_ = 0;
  Warning warning_;
};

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
  static constexpr std::string_view refusals_warning = "too many refused requests to log each";

  void record_within(LogAllowance& allowance, std::string_view message, std::string_view route,
                     std::uint16_t status, Instant start);

  const Clock& clock_;
  LogAllowance site_{refusals_per_hour, 1h, {"gateway", refusals_warning, "site"}};
  LogAllowance strangers_{refusals_per_hour, 1h, {"gateway", refusals_warning, "stranger"}};
};

/// Whether a line of the log is the event of a request that was turned away before its token was
/// accepted: those make room for the others first.
[[nodiscard]] bool is_turned_away_line(std::string_view line);

}  // namespace brisal_connector_core
