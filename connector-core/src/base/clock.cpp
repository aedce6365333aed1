#include "base/clock.hpp"

#include <fmt/core.h>
#include <re2/re2.h>

#include <algorithm>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

using namespace std::chrono;

constexpr int nanosecond_digits = 9;
constexpr year first_year(1678);
constexpr year last_year(2261);

class SystemClock final : public Clock {
 public:
  Instant now() const override { return steady_clock::now(); }
  WallTime wall() const override { return floor<nanoseconds>(std::chrono::system_clock::now()); }
};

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
  std::string fraction = fmt::format(".{:09}", of_day.subseconds().count());
  fraction.resize(fraction_digits > 0 ? 1 + std::min(fraction_digits, nanosecond_digits) : 0);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     of_day.hours().count(), of_day.minutes().count(), of_day.seconds().count(),
                     fraction);
}

std::optional<WallTime> parse_rfc3339(std::string_view text) {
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
  if (!date.ok() || date.year() < first_year || date.year() > last_year) return std::nullopt;

  const auto number = [](std::string_view digits) {
    return parse_integer<int>(digits).value_or(0);
  };
  fraction.resize(nanosecond_digits, '0');
  const minutes zone = hours(number(zone_hours)) + minutes(number(zone_minutes));
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s) + nanoseconds(number(fraction)) -
         (zone_sign == "-" ? -zone : zone);
}

}  // namespace brisal_connector_core
