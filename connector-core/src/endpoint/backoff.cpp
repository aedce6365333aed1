/*
 * Doubles a nominal delay per call up to the maximum, then scatters it, so a result may pass the
 * maximum by a fifth.
 */
#include "endpoint/backoff.hpp"

#include <algorithm>

#include "base/crypto.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::uint32_t max_doublings = 20;
constexpr double jitter = 0.2;
constexpr std::uint32_t jitter_steps = 1'000'000;

}  // namespace

Duration Backoff::next_delay() {
  const Duration::rep factor = Duration::rep{1} << attempt_;
  // Dividing avoids overflow in the product: with base 5 and maximum 60, factor 8 gives 40, but 16
  // gives 60, since 5 > 60 / 16.
  const Duration nominal = base_ > maximum_ / factor ? maximum_ : base_ * factor;
  attempt_ = std::min(attempt_ + 1, max_doublings);

  const double spread = 2.0 * random_below(jitter_steps + 1) / jitter_steps - 1.0;
  return nominal + std::chrono::duration_cast<Duration>(nominal * jitter * spread);
}

}  // namespace brisal_connector_core
