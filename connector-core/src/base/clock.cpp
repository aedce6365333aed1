#include "base/clock.hpp"

#include <re2/re2.h>

#include <algorithm>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

using namespace std::chrono;

constexpr int nanosecond_digits = 9;

class SystemClock final : public Clock {
 public:
  Instant now() const override { return steady_clock::now(); }
  WallTime wall() const override { return floor<nanoseconds>(std::chrono::system_clock::now()); }
};

/// Split so that the fraction is never negative. The floor of a time at the very start of
/// `WallTime`'s span lies outside it, so the fraction cannot be taken from the floor.
Rfc3339Time split(WallTime time) {
  const auto second = time_point_cast<seconds>(time);
  const nanoseconds fraction = time - second;
  if (fraction < 0ns) return {second - 1s, fraction + 1s};
  return {second, fraction};
}

/// Appends `value`, which is not negative and has at most `digits` digits, with leading zeros. A
/// `WallTime`'s years have four.
void append_digits(std::string& text, std::int64_t value, std::size_t digits) {
  text.resize(text.size() + digits, '0');
  for (auto at = text.end(); value > 0; value /= 10) *--at = static_cast<char>('0' + value % 10);
}

}  // namespace

std::uint64_t milliseconds_since(Instant start) {
  return floor<milliseconds>(std::max(now() - start, Duration::zero())).count();
}

std::int64_t Clock::now_unix() const {
  return std::max<std::int64_t>(floor<seconds>(wall().time_since_epoch()).count(), 0);
}

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

std::string format_rfc3339(WallTime time, int fraction_digits) {
  const year_month_day date(floor<days>(time));
  const hh_mm_ss of_day(time - floor<days>(time));
  // Put together piece by piece, as every log line begins with one.
  std::string text;
  text.reserve(std::string_view("2026-01-01T00:00:00.000000000Z").size());
  append_digits(text, static_cast<int>(date.year()), 4);
  text += '-';
  append_digits(text, static_cast<unsigned>(date.month()), 2);
  text += '-';
  append_digits(text, static_cast<unsigned>(date.day()), 2);
  text += 'T';
  append_digits(text, of_day.hours().count(), 2);
  text += ':';
  append_digits(text, of_day.minutes().count(), 2);
  text += ':';
  append_digits(text, of_day.seconds().count(), 2);
  if (fraction_digits > 0) {
    text += '.';
    append_digits(text, of_day.subseconds().count(), nanosecond_digits);
    text.resize(text.size() - nanosecond_digits + std::min(fraction_digits, nanosecond_digits));
  }
  text += 'Z';
  return text;
}

std::optional<Rfc3339Time> parse_rfc3339(std::string_view text) {
  static const RE2 form(R"((\d{4})-(\d\d)-(\d\d)[Tt ]([01]\d|2[0-3]):([0-5]\d):([0-5]\d|60))"
                        R"((?:\.(\d+))?(?:[Zz]|([+-])([01]\d|2[0-3]):([0-5]\d)))");
  int y = 0;
  int mo = 0;
  int d = 0;
  int h = 0;
  int mi = 0;
  int s = 0;
  std::string fraction;
  std::string zone_sign;
  std::string zone_hours;
  std::string zone_minutes;
  if (!RE2::FullMatch(text, form, &y, &mo, &d, &h, &mi, &s, &fraction, &zone_sign, &zone_hours,
                      &zone_minutes)) {
    return std::nullopt;
  }
  const year_month_day date = year(y) / mo / d;
  if (!date.ok()) return std::nullopt;

  const auto number = [](std::string_view digits) {
    return parse_integer<int>(digits).value_or(0);
  };
  fraction.resize(nanosecond_digits, '0');
  const minutes zone = hours(number(zone_hours)) + minutes(number(zone_minutes));
  return Rfc3339Time{
      sys_days(date) + hours(h) + minutes(mi) + seconds(s) - (zone_sign == "-" ? -zone : zone),
      nanoseconds(number(fraction))};
}

seconds whole_seconds_between(WallTime from, const Rfc3339Time& to) {
  const Rfc3339Time start = split(from);
  const seconds whole = to.second - start.second;
  // The fractions differ by less than a second, so they can only take one second toward zero.
  const nanoseconds rest = to.fraction - start.fraction;
  if (whole > 0s && rest < 0ns) return whole - 1s;
  if (whole < 0s && rest > 0ns) return whole + 1s;
  return whole;
}

}  // namespace brisal_connector_core
