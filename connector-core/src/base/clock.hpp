// Time: a monotonic clock for waits and windows, the wall clock for stamps, and RFC 3339.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brisal_connector_core {

using namespace std::chrono_literals;

using Duration = std::chrono::steady_clock::duration;
using Instant = std::chrono::steady_clock::time_point;
/// To the nanosecond, which spans the years 1678 to 2261.
using WallTime = std::chrono::sys_time<std::chrono::nanoseconds>;

inline constexpr Instant never = Instant::max();

/// The time by which the event loop's waits and deadlines go.
[[nodiscard]] inline Instant now() { return std::chrono::steady_clock::now(); }

/// Whole milliseconds, as the log reports them.
[[nodiscard]] std::uint64_t milliseconds_since(Instant start);

/// The time as logic sees it that only reads it (windows, grace periods, expiry), so that a test
/// can move it.
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual Instant now() const = 0;
  [[nodiscard]] virtual WallTime wall() const = 0;
  /// Whole seconds since 1970, and 0 before then.
  [[nodiscard]] std::int64_t now_unix() const;
};

[[nodiscard]] const Clock& system_clock();

/// A time as RFC 3339 text gives it. Its seconds span every four-digit year, which `WallTime`'s
/// nanoseconds do not.
struct Rfc3339Time {
  std::chrono::sys_seconds second;
  /// From 0 to just below one second.
  std::chrono::nanoseconds fraction;
};

/// In UTC, with the suffix "Z" and up to nine digits of the second's fraction.
[[nodiscard]] std::string format_rfc3339(WallTime time, int fraction_digits = 0);
[[nodiscard]] std::optional<Rfc3339Time> parse_rfc3339(std::string_view text);

/// Whole seconds from `from` to `to`, rounded toward zero as the exact difference would be.
[[nodiscard]] std::chrono::seconds whole_seconds_between(WallTime from, const Rfc3339Time& to);

}  // namespace brisal_connector_core
