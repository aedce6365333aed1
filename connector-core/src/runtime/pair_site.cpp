/*
 * Pairs the connector with a site: claims it, stores credentials and settings, has a tunnel
 * provisioned if the site orders one, then opens the endpoint and runs a heartbeat round. How a
 * failure is undone depends on how far it got: if storing fails, the claim is withdrawn at the
 * site, and if provisioning fails, the saved site is recorded as unpaired and cleaned up. The
 * steps share their results through the members of `Pairing`, so they must run in the order that
 * `run` gives them.
 */
#include "runtime/pair_site.hpp"

#include <tuple>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "endpoint/custom_tunnel.hpp"
#include "runtime/runtime.hpp"
#include "runtime/secrets.hpp"
#include "runtime/unsaved_pairings.hpp"

namespace brisal_connector_core {
namespace {

/// Why the settings of a pairing were not saved: a text of the site's that looks like a secret,
/// or else the disk, which the owner is asked to look at as for the credentials.
PairingError settings_not_saved(const ConfigError& error) {
  return error.kind == ConfigError::Kind::ContainsSecret ? PairingFailure::ConfigContainsSecret
                                                         : PairingFailure::SecretStore;
}

// One attempt at pairing. `claimed_` is its own copy of the site, so configuration changes do not
// invalidate the references that the steps take into it. The runtime and the secret store are held
// by reference and must outlive the attempt.
class Pairing {
 public:
  Pairing(ConnectorRuntime& runtime, PairingRequest request)
      : runtime_(runtime), secrets_(*runtime.options.secrets), request_(std::move(request)) {}

  Task<PairingResult<PairingOutcome>> run();

 private:
  Task<PairingResult<>> check_own_tunnel();
  Task<PairingResult<>> claim();
  Task<PairingResult<>> store();
  Task<PairingResult<>> provision(const ProvisioningOrder& order);
  Task<PairingResult<PairingOutcome>> connect();
  Task<> withdraw_claim();
  Task<> abort_saved_pairing(const ProvisioningOrder& order);

  ConnectorRuntime& runtime_;
  SecretStore& secrets_;
  PairingRequest request_;
  std::optional<Url> own_endpoint_;
  std::optional<TunnelConfig> own_tunnel_;
  ClaimedSite claimed_;
  GatewayAuthRecord record_;
  SecretText gateway_token_;
  /// What the provisioning service granted, kept for an abort to clean up after.
  std::optional<TunnelConfig> granted_tunnel_;
  std::optional<SecretText> tunnel_token_;
};

Task<PairingResult<PairingOutcome>> Pairing::run() {
  if (runtime_.config->paired_site()) co_return fail(PairingFailure::AlreadyPaired);
  if (const auto usable = co_await check_own_tunnel(); !usable) co_return fail(usable);
  if (const auto claimed = co_await claim(); !claimed) co_return fail(claimed);

  // A connection check must not find the pairing half stored.
  auto round = co_await runtime_.round_lock.lock();
  if (const auto stored = co_await store(); !stored) {
    co_await withdraw_claim();
    co_return fail(stored);
  }
  const auto& order = claimed_.provisioning;
  const auto provisioned = order ? co_await provision(*order) : PairingResult<>();
  // One hold of the lock spans both saves, the site's and the tunnel's. It ends before the abort
  // or the connecting starts.
  round.reset();
  if (!provisioned) {
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): only provisioning an order can fail.
    co_await abort_saved_pairing(*order);
    co_return fail(provisioned);
  }
  co_return co_await connect();
}

Task<PairingResult<>> Pairing::check_own_tunnel() {
  const auto chosen = runtime_.config->custom_tunnel;
  // Having no tunnel of one's own is no error: both members stay empty, the offer names no
  // endpoint and `store` saves no tunnel.
  if (!chosen) co_return {};
  const auto hostname = check_custom_hostname(chosen->hostname, policy_context(runtime_));
  const auto token = co_await read_secret(secrets_, SecretKey::custom_tunnel_token());
  if (!hostname || !token || !*token) co_return fail(PairingFailure::CustomTunnelMissing);

  own_endpoint_ = hostname->endpoint_url;
  own_tunnel_ = TunnelConfig{.provider = std::string(custom_tunnel_provider),
                             .tunnel_id = chosen->tunnel_id,
                             .endpoint_url = own_endpoint_->text()};
  co_return {};
}

Task<PairingResult<>> Pairing::claim() {
  std::string os_version = co_await offload(windows_version);
  const auto e2e_key = random_bytes<KeyBytes>();
  const PairingOffer offer{.connector_id = runtime_.config->connector_id,
                           .device_name = runtime_.config->device_name,
                           .os_version = std::move(os_version),
                           .identity_key = runtime_.keys.ed25519.public_key,
                           .e2e_public_key = runtime_.keys.x25519.public_key,
                           .gateway_token = new_gateway_token(),
                           .e2e_key = encode_e2e_key(e2e_key),
                           .custom_endpoint = own_endpoint_};
  auto claimed = co_await claim_site(request_, offer, policy_context(runtime_));
  if (!claimed) co_return fail(claimed);

  claimed_ = std::move(*claimed);
  // Kept as it is for `connect`, since the record below holds only its SHA-256 hash.
  gateway_token_ = offer.gateway_token;
  claimed_.site.paired_at = runtime_.options.clock->now_unix();
  record_ = {.current = sha256_hex(offer.gateway_token), .pairing_id = new_uuid()};
  // The offer carries the key in any case; it joins the record only if the claimed site has `e2e`
  // set.
  if (claimed_.site.e2e) record_ = attach_e2e_key(std::move(record_), e2e_key);
  co_return {};
}

Task<PairingResult<>> Pairing::store() {
  const SiteConfig& site = claimed_.site;
  const auto save_site = [&](Config& config) {
    // Drops an older entry for the same host and those with no clean-up left. Another host that
    // still has, say, its secrets to remove keeps its entry, or that clean-up would be forgotten.
    std::erase_if(config.sites, [&](const SiteConfig& old) {
      return old.host_key == site.host_key || !old.cleanup.any();
    });
    config.sites.push_back(site);
    // Assigned even when empty, so that a tunnel left from an earlier pairing does not carry over.
    config.tunnel = own_tunnel_;
  };
  // Noted first, for the next start to remove the secrets should the program end before the save.
  const Path unsaved = unsaved_pairings_path(runtime_.options);
  if (!co_await note_unsaved_pairing(unsaved, site.host_key)) {
    co_return fail(PairingFailure::SecretStore);
  }
  // A failed store has put back what it found, so nothing of this pairing is left to remove.
  if (!co_await runtime_.credentials.store(site.host_key, record_, claimed_.connector_token)) {
    co_await forget_unsaved_pairing(unsaved, site.host_key);
    co_return fail(PairingFailure::SecretStore);
  }
  if (const auto saved = co_await runtime_.config.change(save_site); !saved) {
    // The note goes only once the secrets are gone. If deleting them fails it stays, so that the
    // next start can remove them.
    if (co_await delete_secrets(secrets_, SecretKey::site_entries(site.host_key))) {
      co_await forget_unsaved_pairing(unsaved, site.host_key);
    }
    co_return fail(settings_not_saved(saved.error()));
  }
  co_await forget_unsaved_pairing(unsaved, site.host_key);
  runtime_.credentials.readmit(site.host_key);
  runtime_.heartbeat.reset();
  publish_status(runtime_);
  co_return {};
}

Task<PairingResult<>> Pairing::provision(const ProvisioningOrder& order) {
  const ProvisioningClient service = runtime_.endpoint.provisioning_client(order.service_url);
  const auto granted = co_await service.provision_connector(
      order.ticket, runtime_.gateway.bound_port, claimed_.site.endpoint_zone_suffixes);
  if (!granted) {
    log_warn("pairing", "provisioning failed",
             {{"reason", granted.error().reason()}, {"service_error", granted.error().code}});
    co_return fail(PairingFailure::ProvisioningFailed);
  }

  // Both members are filled before the two writes, so that an abort after either write fails still
  // knows the tunnel and its token.
  granted_tunnel_ = TunnelConfig{granted->tunnel.provider, granted->tunnel.tunnel_id,
                                 granted->endpoint.text(), order.service_url.text()};
  tunnel_token_ = granted->tunnel.token;
  const auto save_tunnel = [&](Config& config) { config.tunnel = granted_tunnel_; };
  if (!co_await store_secrets(secrets_, {{SecretKey::tunnel_token(), *tunnel_token_}})) {
    co_return fail(PairingFailure::SecretStore);
  }
  if (const auto saved = co_await runtime_.config.change(save_tunnel); !saved) {
    co_return fail(settings_not_saved(saved.error()));
  }
  co_return {};
}

Task<PairingResult<PairingOutcome>> Pairing::connect() {
  const SiteConfig& site = claimed_.site;
  if (co_await runtime_.credentials.reload_gateway_auth()) {
    runtime_.gateway.auth.hold_token(gateway_token_);
  }
  co_await runtime_.endpoint.open();
  // This covers a provisioned tunnel and the owner's own alike, since either is in the
  // configuration by now. Without one the step is skipped.
  if (runtime_.config->tunnel) co_await runtime_.endpoint.retry_endpoint_verification();

  const auto round = co_await runtime_.heartbeat.heartbeat_round();
  // Looked up after the round, which may have changed the pairing. If the round failed but the
  // site is still paired, the pairing stands: the outcome is unconfirmed and carries the round's
  // error code.
  const SiteConfig* paired = runtime_.credentials.paired_site();
  if (!round && !paired) co_return fail(round);

  PairingOutcome outcome{.host = request_.site_url.host(),
                         .site_name = site.site_name,
                         .confirmed = paired && paired->state == SiteState::Active};
  // A round that went through without making the site active gives the endpoint's reason, or
  // `endpoint_not_confirmed` if there is none.
  if (!outcome.confirmed) {
    // The same reason as the status gives, so that the window tells one story.
    outcome.last_error =
        round ? runtime_.endpoint.unreachable_reason(site).value_or("endpoint_not_confirmed")
              : round.error().code;
  }
  log_info("pairing", "pairing finished",
           {{"confirmed", outcome.confirmed}, {"mode", site.provisioning_mode}});
  co_return outcome;
}

// The access is built from `claimed_`, since the configuration was not saved with this site. The
// answer is ignored, as the pairing fails with the store's reason either way.
Task<> Pairing::withdraw_claim() {
  const Config& config = *runtime_.config;
  const SiteAccess access{claimed_.site, config.connector_id, claimed_.connector_token,
                          config.dev_mode};
  std::ignore = co_await send_unpair(access);
}

Task<> Pairing::abort_saved_pairing(const ProvisioningOrder& order) {
  // The service may have made the registration even though its answer was lost. The clean-up
  // deletes it at the service that was asked, and until then keeps the token that it may echo.
  if (tunnel_token_) {
    // One write: even one that fails leaves the token held, until the clean-up removes it.
    std::ignore =
        co_await offload([&] { return secrets_.set(SecretKey::tunnel_token(), *tunnel_token_); });
  }
  // Without a grant, the entry names only the provider and the service that was asked, with no
  // tunnel id.
  const TunnelConfig registration = granted_tunnel_.value_or(TunnelConfig{
      .provider = std::string(provisioning_mode_cloud), .service_url = order.service_url.text()});
  // The tunnel goes into the configuration before the site is recorded as unpaired, so that the
  // clean-up finds the registration there.
  std::ignore =
      co_await runtime_.config.change([&](Config& config) { config.tunnel = registration; });
  const std::string& host_key = claimed_.site.host_key;
  co_await record_site_unpaired(
      runtime_, host_key, {.wordpress_unpair = true, .provisioning_delete = true, .secrets = true});
  std::ignore = co_await run_pending_cleanup(runtime_, host_key);
}

}  // namespace

// Holds the connection lock for the whole attempt, so that image previews, image maintenance and a
// second pairing wait for its end. A second call that follows a successful one then finds the
// paired site and is refused.
Task<PairingResult<PairingOutcome>> pair_site(ConnectorRuntime& runtime, PairingRequest request) {
  const auto connection = co_await runtime.connection_lock.lock();
  Pairing pairing(runtime, std::move(request));
  const auto outcome = co_await pairing.run();
  if (!outcome) log_warn("pairing", "pairing failed", {{"reason", outcome.error().code}});
  co_return outcome;
}

}  // namespace brisal_connector_core
