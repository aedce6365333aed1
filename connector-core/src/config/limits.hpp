// The admission and time limits of the gateway and the chat relay.
#pragma once

#include <cstdint>

#include "base/record.hpp"

namespace brisal_connector_core {

struct Limits {
  std::uint64_t max_body_bytes = 4'194'304;
  std::uint32_t max_concurrency = 1;
  std::uint32_t queue_depth = 4;
  std::uint64_t queue_wait_secs = 30;
  std::uint32_t requests_per_minute = 60;
  std::uint64_t total_timeout_secs = 600;
  std::uint64_t idle_timeout_secs = 120;
  std::uint64_t first_token_timeout_secs = 300;
  /// 0 sets no bound.
  std::uint64_t max_num_ctx = 0;

  bool operator==(const Limits&) const = default;
  static constexpr RecordRules rules{.defaulted = "*"};
};
BOOST_DESCRIBE_STRUCT(Limits, (),
                      (max_body_bytes, max_concurrency, queue_depth, queue_wait_secs,
                       requests_per_minute, total_timeout_secs, idle_timeout_secs,
                       first_token_timeout_secs, max_num_ctx))

/// Brings every limit into its range, and the times into the order idle, first token, total.
void clamp_limits(Limits& limits);

}  // namespace brisal_connector_core
