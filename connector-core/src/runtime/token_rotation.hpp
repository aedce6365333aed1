// Replaces a site's tokens and key in such a way that it gets in wherever the exchange breaks off.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/clock.hpp"
#include "e2e/auth_record.hpp"
#include "redaction/held_secrets.hpp"
#include "site/wordpress.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// The `previous_until` of a rotation that the site has not committed yet.
inline constexpr std::int64_t open_grace = 9'007'199'254'740'991;
/// How long the old token lasts after that, for the requests that are still under way.
inline constexpr std::int64_t closing_grace_secs = 600;

class TokenRotation {
 public:
  explicit TokenRotation(ConnectorRuntime& runtime) : runtime_(runtime) {}

  /// Acts on an accepted heartbeat, with the round lock held. True when new credentials wait for
  /// the next round to commit them. It asks the site at most once in `interval`.
  Task<SiteResult<bool>> follow(SiteConfig site, const HeartbeatResponse& reply, Duration interval);

 private:
  Task<SiteResult<>> close_grace(const SiteConfig& site, GatewayAuthRecord& record);
  Task<SiteResult<>> rotate(const SiteConfig& site, GatewayAuthRecord record,
                            std::string_view digest_in_use);
  Task<SiteResult<>> install(const SiteConfig& site, GatewayAuthRecord record,
                             std::optional<SecretText> connector_token = {},
                             std::optional<SecretText> replaced_token = {});
  Task<> forget_replaced_token(const SiteConfig& site);

  ConnectorRuntime& runtime_;
  Instant next_attempt_;
  /// The new secrets of a rotation that could not be installed, which the site keeps pending until
  /// another rotation replaces them.
  std::vector<HeldSecret> unstored_secrets_;
};

}  // namespace brisal_connector_core
