// Wall times for tests, written as the text that a reader checks them by.
#pragma once

#include <string_view>

#include "base/clock.hpp"

namespace brisal_connector_core {

/// The text must name a time that `WallTime` holds.
inline WallTime wall_time_of(std::string_view text) {
  const Rfc3339Time time = parse_rfc3339(text).value();
  return time.second + time.fraction;
}

}  // namespace brisal_connector_core
