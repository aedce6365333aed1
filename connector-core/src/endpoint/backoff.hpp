// Delays between attempts that double up to a maximum, scattered so that many PCs do not retry in
// step.
#pragma once

#include <cstdint>

#include "base/clock.hpp"

namespace brisal_connector_core {

class Backoff {
 public:
  Backoff(Duration base, Duration maximum) : base_(base), maximum_(maximum) {}

  /// Within a fifth, either way, of the attempt's nominal delay.
  [[nodiscard]] Duration next_delay();
  void reset() { attempt_ = 0; }

 private:
  Duration base_;
  Duration maximum_;
  std::uint32_t attempt_ = 0;
};

}  // namespace brisal_connector_core
