/*
 * Runs the tunnel that leads to the gateway and decides which address the site may be told.
 * `verified_url_` is the state that ties this together: `verify_endpoint` alone sets it, after a
 * successful probe, and a lost connection, `open` and `close` clear it, so that `url_for` and the
 * reasons built on it follow. `resume` brings up a stored pairing in the background and retries
 * telling the provisioning service the gateway's port, while `open` starts the tunnel directly.
 * Both end in `start_tunnel`, which relies on the caller for the connection lock.
 */
#include "runtime/public_endpoint.hpp"

#include "base/log.hpp"
#include "endpoint/backoff.hpp"
#include "runtime/runtime.hpp"
#include "runtime/secrets.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view endpoint_unverified = "endpoint_unverified";
constexpr std::string_view tunnel_not_connected = "tunnel_not_connected";

}  // namespace

// The callback touches `verified_url_`, which the class declares before `tunnel_`, so it is
// constructed before the tunnel and destroyed after it. Keep that order.
PublicEndpoint::PublicEndpoint(ConnectorRuntime& runtime)
    : runtime_(runtime),
      verifier_(runtime.options.endpoint_verifier ? runtime.options.endpoint_verifier
                                                  : std::make_shared<EndpointProbe>()),
      tunnel_(runtime.options.tunnel_launcher, runtime.options.timings.tunnel, [this, &runtime] {
        // A tunnel that has come back is checked again before the site is told of it.
        if (tunnel_status().state != TunnelState::Connected) verified_url_.reset();
        publish_status(runtime);
        send_runtime_signal(runtime, RuntimeSignal::SettingsChanged);
      }) {}

std::optional<std::string> PublicEndpoint::host() const {
  const auto& tunnel = runtime_.config->tunnel;
  const auto url = tunnel ? Url::parse(tunnel->endpoint_url) : std::nullopt;
  return url ? std::optional(url->host()) : std::nullopt;
}

std::optional<std::string> PublicEndpoint::url_for(const SiteConfig& site) const {
  // In this mode the site is given the loopback address, which needs neither tunnel nor proof.
  if (site.provisioning_mode == provisioning_mode_none) return loopback_origin(runtime_);
  return verified_url_;
}

std::optional<std::string> PublicEndpoint::fault() const {
  const TunnelStatus& tunnel = tunnel_status();
  // The tunnel client's own error comes first; an unproven address counts only when a site is
  // paired and the tunnel is connected.
  if (tunnel.last_error) return std::string(enum_name(*tunnel.last_error));
  const SiteConfig* site = runtime_.credentials.paired_site();
  if (tunnel.state != TunnelState::Connected || !site || url_for(*site)) return std::nullopt;
  return std::string(endpoint_unverified);
}

std::optional<std::string> PublicEndpoint::unreachable_reason(const SiteConfig& site) const {
  if (url_for(site)) return std::nullopt;
  // A tunnel that is not connected but reports no error has no `fault`, so this case needs its own
  // reason.
  return fault().value_or(std::string(tunnel_not_connected));
}

ProvisioningClient PublicEndpoint::provisioning_client(Url service) const {
  return {{runtime_.config->connector_id, runtime_.keys.ed25519.secret}, std::move(service)};
}

void PublicEndpoint::resume() {
  origin_supervisor_.cancel();
  if (!stopping_) origin_supervisor_.spawn("origin supervision", supervise_origin());
}

Task<> PublicEndpoint::open() {
  origin_supervisor_.cancel();
  verified_url_.reset();
  runtime_.gateway.set_tunnel_host(host());
  co_await start_tunnel();
}

Task<> PublicEndpoint::close() {
  // Cancelled before the stop, so that a supervision still waiting for the connection lock does
  // not start the tunnel again.
  origin_supervisor_.cancel();
  verified_url_.reset();
  runtime_.gateway.set_tunnel_host(std::nullopt);
  co_await tunnel_.stop_tunnel();
}

Task<> PublicEndpoint::stop() {
  origin_supervisor_.cancel();
  co_await tunnel_.stop_tunnel();
}

Task<> PublicEndpoint::supervise_origin() {
  if (!runtime_.credentials.paired_site()) co_return;
  // The gateway may have got another port than last time.
  const auto service = trusted_service();
  // Without a service there is nothing to update, so this starts out true and the loop below never
  // dereferences an empty `service`.
  bool origin_known = !service || co_await update_origin(*service);
  {
    // Held only for the start of the tunnel, which goes ahead even if the origin update failed;
    // the retries below can last long and must not block pairing changes.
    const auto connection = co_await runtime_.connection_lock.lock();
    co_await start_tunnel();
  }

  const TunnelTimings& timings = runtime_.options.timings.tunnel;
  Backoff backoff(timings.backoff_base, timings.backoff_max);
  while (!origin_known) {
    co_await sleep_for(backoff.next_delay());
    // The pairing may have gone during the sleep, which ends the retries without another request.
    origin_known = !runtime_.credentials.paired_site() || co_await update_origin(*service);
  }
}

std::optional<Url> PublicEndpoint::trusted_service() const {
  const auto& tunnel = runtime_.config->tunnel;
  const SiteConfig* site = runtime_.credentials.paired_site();
  // `site` is dereferenced unchecked: the caller has just seen a paired site, and nothing suspends
  // in between.
  if (!tunnel || tunnel->is_custom() || site->provisioning_mode == provisioning_mode_none) {
    return std::nullopt;
  }
  auto service = Url::parse(tunnel->service_url);
  if (service && is_allowed_provisioning_url(policy_context(runtime_), *service)) return service;
  log_warn("tunnel", "origin not updated", {{"reason", "provisioning_not_configured"}});
  return std::nullopt;
}

Task<bool> PublicEndpoint::update_origin(const Url& service) const {
  const auto updated =
      co_await provisioning_client(service).update_origin(runtime_.gateway.bound_port);
  if (!updated) {
    log_warn("tunnel", "origin not updated",
             {{"reason", updated.error().reason()}, {"service_error", updated.error().code}});
  }
  co_return updated.has_value();
}

Task<> PublicEndpoint::start_tunnel() {
  const SiteConfig* site = runtime_.credentials.paired_site();
  if (!site) co_return;
  if (site->provisioning_mode == provisioning_mode_none) {
    co_return co_await tunnel_.stop_tunnel({TunnelState::Disabled});
  }

  std::optional<SecretText> token;
  if (const auto& tunnel = runtime_.config->tunnel) {
    auto key = tunnel->is_custom() ? SecretKey::custom_tunnel_token() : SecretKey::tunnel_token();
    // A failed read counts as a missing token, and both end in `TunnelNoCredential`.
    token = (co_await read_secret(*runtime_.options.secrets, key)).value_or(std::nullopt);
  }
  if (!token) {
    // `stopping_` is looked at after the read, because a stop may have begun while that was
    // suspended.
    co_await tunnel_.stop_tunnel({TunnelState::Disconnected, TunnelError::TunnelNoCredential});
  } else if (!stopping_) {
    co_await tunnel_.start_tunnel(std::move(*token));
  }
}

Task<bool> PublicEndpoint::verify_endpoint() {
  // A copy, not a reference, so that it can be compared with the settings after the probe.
  const auto tunnel = runtime_.config->tunnel;
  if (!tunnel || tunnel_status().state != TunnelState::Connected) co_return false;
  if (verified_url_ == tunnel->endpoint_url) co_return true;

  const auto url = Url::parse(tunnel->endpoint_url);
  if (!url) co_return false;
  const EndpointCheckPass pass = runtime_.gateway.auth.open_endpoint_check();
  if (!co_await verifier_->verify(*url, pass.field())) co_return false;
  // All of this may have changed during the probe. Saving the result regardless would bring back
  // an address that the callback or `close` had already cleared.
  if (runtime_.config->tunnel != tunnel || !runtime_.credentials.paired_site() ||
      tunnel_status().state != TunnelState::Connected) {
    co_return false;
  }
  verified_url_ = tunnel->endpoint_url;
  log_info("tunnel", "endpoint verified");
  publish_status(runtime_);
  co_return true;
}

Task<> PublicEndpoint::retry_endpoint_verification() {
  const RuntimeTimings& timings = runtime_.options.timings;
  const Instant end = now() + timings.verify_window;
  // Tries at least once, as the deadline is tested only after a failure. With a window of 60 s, an
  // interval of 10 s and instant checks, it tries at 0, 10 and so on up to 60 s, seven times in
  // all.
  while (!co_await verify_endpoint() && !stopping_) {
    if (now() >= end) co_return log_warn("tunnel", "endpoint not yet reachable");
    co_await sleep_for(timings.verify_interval);
  }
}

}  // namespace brisal_connector_core
