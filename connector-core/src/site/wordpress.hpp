// The client of a site's connector API, as docs/site-api.md describes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "base/crypto.hpp"
#include "base/record.hpp"
#include "base/task.hpp"
#include "config/site_config.hpp"
#include "endpoint/policy.hpp"
#include "redaction/held_secrets.hpp"
#include "site/errors.hpp"
#include "site/pairing.hpp"
#include "site/status_report.hpp"

namespace brisal_connector_core {

/// In seconds.
struct HeartbeatTiming {
  std::uint64_t interval = 60;
  std::uint64_t offline_after = 180;
  static constexpr RecordRules rules{.defaulted = "*"};

  /// Within the bounds that the connector keeps, whatever the site asks for.
  [[nodiscard]] HeartbeatTiming clamped() const;
  bool operator==(const HeartbeatTiming&) const = default;
};
BOOST_DESCRIBE_STRUCT(HeartbeatTiming, (), (interval, offline_after))

/// What the connector brings to a pairing.
struct PairingOffer {
  std::string connector_id;
  std::string device_name;
  std::string os_version;
  PublicKey identity_key;
  PublicKey e2e_public_key;
  SecretText gateway_token;
  SecretText e2e_key;
  /// The address of the user's own tunnel. Without it, the cloud service is asked for.
  std::optional<Url> custom_endpoint;
};

/// What the provisioning service needs, beside the site's `endpoint_zone_suffixes`.
struct ProvisioningOrder {
  Url service_url;
  SecretText ticket;
};

struct ClaimedSite {
  /// Ready to be saved, but for `paired_at`.
  SiteConfig site;
  SecretText connector_token;
  /// In cloud mode.
  std::optional<ProvisioningOrder> provisioning;
  /// The code, and what the two sides handed each other, for as long as the pairing goes on.
  std::vector<HeldSecret> held;
};

/// Finds the site's API, redeems the code once, and checks the reply against the policy. When the
/// reply is refused, the site is told so where that is safe.
Task<PairingResult<ClaimedSite>> claim_site(const PairingRequest& request,
                                            const PairingOffer& offer, const PolicyContext& policy);

/// What it takes to call a paired site.
struct SiteAccess {
  SiteConfig site;
  std::string connector_id;
  SecretText connector_token;
  bool dev_mode = false;
};

struct HeartbeatResponse {
  Json server_time;
  std::optional<HeartbeatTiming> heartbeat;
  bool rotate = false;
  /// The digest of the gateway token that the site uses now.
  std::string gateway_token_sha256;
  static constexpr RecordRules rules{.defaulted = "server_time rotate"};

  /// Nothing when the site sent no time that can be read.
  [[nodiscard]] std::optional<Rfc3339Time> site_time() const;
};
BOOST_DESCRIBE_STRUCT(HeartbeatResponse, (), (server_time, heartbeat, rotate, gateway_token_sha256))

Task<SiteResult<HeartbeatResponse>> send_heartbeat(const SiteAccess& access,
                                                   const StatusReport& report);

/// Gives the new connector token. The site keeps to the old credentials until a call bears it.
/// The key goes out only to a site that has end-to-end encryption.
Task<SiteResult<SecretText>> request_rotation(const SiteAccess& access,
                                              const SecretText& gateway_token,
                                              const SecretText& e2e_key);

Task<SiteResult<>> send_unpair(const SiteAccess& access);

/// Whether the site has ended the pairing. A plain refusal never says so, since a web server may
/// have stripped the token from the request.
[[nodiscard]] bool is_revocation(const SiteError& error);
/// Whether telling the site about an unpairing is over with this error, there being no way left.
[[nodiscard]] bool settles_unpairing(const SiteError& error);

}  // namespace brisal_connector_core
