/*
 * Clamps each limit on its own, then fits the idle time under the total and the first-token time
 * between the two.
 */
#include "config/limits.hpp"

#include <algorithm>
#include <type_traits>

namespace brisal_connector_core {
namespace {

template <class T>
void keep_within(T& value, std::type_identity_t<T> lowest, std::type_identity_t<T> highest) {
  value = std::clamp(value, lowest, highest);
}

}  // namespace

void clamp_limits(Limits& limits) {
  keep_within(limits.max_body_bytes, 1'048'576, 4'194'304);
  keep_within(limits.max_concurrency, 1, 8);
  keep_within(limits.queue_depth, 0, 32);
  keep_within(limits.queue_wait_secs, 1, 90);
  keep_within(limits.requests_per_minute, 1, 600);
  keep_within(limits.total_timeout_secs, 30, 1800);
  keep_within(limits.idle_timeout_secs, 10, 600);
  // An idle time of 600 with a total of 30 becomes 30. Otherwise the next line would clamp between
  // 600 and 30, which `std::clamp` does not allow.
  limits.idle_timeout_secs = std::min(limits.idle_timeout_secs, limits.total_timeout_secs);
  keep_within(limits.first_token_timeout_secs, limits.idle_timeout_secs, limits.total_timeout_secs);
  // Clamping 0 would turn "no bound" into 512.
  if (limits.max_num_ctx != 0) keep_within(limits.max_num_ctx, 512, 1'048'576);
}

}  // namespace brisal_connector_core
