// What the configuration keeps of a paired site and of the tunnels. None of it is a secret.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.hpp"

namespace brisal_connector_core {

/// A site is claimed until it accepts a heartbeat. A revoked one stays only for its clean-up.
BOOST_DEFINE_ENUM_CLASS(SiteState, Claimed, Active, Revoked)

/// Each flag is true while its step is still to be done.
struct PendingCleanup {
  bool wordpress_unpair = false;
  bool provisioning_delete = false;
  bool secrets = false;

  [[nodiscard]] bool any() const { return wordpress_unpair || provisioning_delete || secrets; }
  bool operator==(const PendingCleanup&) const = default;
  static constexpr RecordRules rules{.defaulted = "*"};
};
BOOST_DESCRIBE_STRUCT(PendingCleanup, (), (wordpress_unpair, provisioning_delete, secrets))

/// The words of `SiteConfig::provisioning_mode`.
inline constexpr std::string_view provisioning_mode_cloud = "cloudflare";
inline constexpr std::string_view provisioning_mode_custom = "custom";
inline constexpr std::string_view provisioning_mode_none = "none";

struct SiteConfig {
  std::string site_url;
  /// The lower-case host, and the port unless it is the default. It names the site's secrets.
  std::string host_key;
  std::string site_name;
  std::string rest_base;
  std::string heartbeat_url;
  std::string rotate_url;
  std::string unpair_url;
  std::vector<std::string> endpoint_zone_suffixes;
  std::uint64_t heartbeat_interval_secs = 0;
  std::uint64_t offline_after_secs = 0;
  std::string provisioning_mode;
  SiteState state = SiteState::Claimed;
  std::int64_t paired_at = 0;
  PendingCleanup cleanup;
  bool e2e = false;

  bool operator==(const SiteConfig&) const = default;
  static constexpr RecordRules rules{.defaulted = "cleanup e2e"};
};
BOOST_DESCRIBE_STRUCT(SiteConfig, (),
                      (site_url, host_key, site_name, rest_base, heartbeat_url, rotate_url,
                       unpair_url, endpoint_zone_suffixes, heartbeat_interval_secs,
                       offline_after_secs, provisioning_mode, state, paired_at, cleanup, e2e))

/// The `provider` of the user's own tunnel. Any other one comes from the provisioning service.
inline constexpr std::string_view custom_tunnel_provider = "cloudflare-custom";

/// The tunnel in use.
struct TunnelConfig {
  std::string provider;
  std::string tunnel_id;
  std::string endpoint_url;
  std::string service_url;

  [[nodiscard]] bool is_custom() const { return provider == custom_tunnel_provider; }
  bool operator==(const TunnelConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(TunnelConfig, (), (provider, tunnel_id, endpoint_url, service_url))

/// The user's own-domain tunnel, which the next pairing uses instead of the cloud's.
struct CustomTunnelConfig {
  std::string hostname;
  std::string tunnel_id;

  bool operator==(const CustomTunnelConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(CustomTunnelConfig, (), (hostname, tunnel_id))

}  // namespace brisal_connector_core
