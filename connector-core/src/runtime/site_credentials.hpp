// The paired site's secrets, and through them who gets in at the gateway.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "base/sync.hpp"
#include "config/secret_store.hpp"
#include "e2e/auth_record.hpp"
#include "gateway/state.hpp"
#include "runtime/live_config.hpp"
#include "site/wordpress.hpp"

namespace brisal_connector_core {

struct PairedE2eSite {
  SiteConfig site;
  GatewayAuthRecord record;
};

class SiteCredentials {
 public:
  SiteCredentials(const LiveConfig& config, SecretStore& secrets, GatewayState& gateway,
                  const Clock& clock)
      : config_(config), secrets_(secrets), gateway_(gateway), clock_(clock) {}

  /// The site that is paired and not shut out.
  [[nodiscard]] const SiteConfig* paired_site() const;

  /// Ends the site's access at once and for the rest of this run, whatever the configuration goes
  /// on to say and whatever a reload under way has read.
  void shut_out(const std::string& host_key);
  [[nodiscard]] bool is_shut_out(const SiteConfig& site) const;
  /// For a new pairing with the same host.
  void readmit(const std::string& host_key) { shut_out_.erase(host_key); }

  /// Gives the gateway the stored record of every paired site. A failure leaves it as it was.
  Task<SiteResult<>> reload_gateway_auth();

  /// Nothing unless a site is paired and has a usable end-to-end key.
  Task<std::optional<PairedE2eSite>> load_paired_e2e_site() const;
  Task<SiteResult<GatewayAuthRecord>> load_record(std::string host_key) const;
  Task<SiteResult<SiteAccess>> load_access(SiteConfig site) const;

  /// The record is written first: should the program end between the two, the site can still be
  /// called with the old connector token, and the record still knows the old gateway token. The
  /// token that a rotation replaces is kept before the new one is written, for the next start to
  /// hold it while the site still accepts it.
  Task<SecretResult<>> store(std::string host_key, GatewayAuthRecord record,
                             std::optional<SecretText> connector_token = {},
                             std::optional<SecretText> replaced_token = {});

 private:
  [[nodiscard]] bool is_paired(const SiteConfig& site) const;
  Task<SiteResult<SecretText>> load(SecretKey key) const;

  const LiveConfig& config_;
  SecretStore& secrets_;
  GatewayState& gateway_;
  const Clock& clock_;
  std::set<std::string> shut_out_;
  /// Keeps a slow reload from installing a record that has been replaced since.
  AsyncMutex turn_;
};

}  // namespace brisal_connector_core
