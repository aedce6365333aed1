/*
 * Ends a pairing in two stages: access stops and the site is recorded as Revoked with the steps
 * still due, then run_pending_cleanup works through them. What fails stays due in the
 * configuration, and CleanupRetry comes back to it after a backoff delay. unpair runs both stages
 * itself, while accept_revocation does the first and then wakes the retry. unpair and
 * retry_cleanup take connection_lock first and round_lock within it, an order that other code has
 * to keep to avoid a deadlock.
 */
#include "runtime/unpairing.hpp"

#include <algorithm>
#include <tuple>

#include "base/build_settings.hpp"
#include "base/log.hpp"
#include "endpoint/provisioning.hpp"
#include "runtime/runtime.hpp"
#include "runtime/secrets.hpp"

namespace brisal_connector_core {
namespace {

// PendingCleanup says what is left and CleanupStatus what is done, hence the negations. With only
// secrets left, the result is true, true, false, and false for complete; an empty PendingCleanup
// gives true four times.
CleanupStatus status_of(const PendingCleanup& pending) {
  return {!pending.wordpress_unpair, !pending.provisioning_delete, !pending.secrets,
          !pending.any()};
}

bool has_cloud_tunnel(const Config& config) { return config.tunnel && !config.tunnel->is_custom(); }

/// A pairing since, whose registration at the service has taken the place of the one before, and
/// whose tunnel token is the one in the store.
bool has_cloud_successor(const Config& config) {
  const SiteConfig* successor = config.paired_site();
  return successor && successor->provisioning_mode == provisioning_mode_cloud;
}

// Gives false so that a step can end its chain of || with it: the warning is logged only when the
// step has really failed.
bool step_failed(std::string_view step, std::string_view reason) {
  log_warn("cleanup", "clean-up step failed", {{"step", step}, {"reason", reason}});
  return false;
}

bool step_failed(std::string_view step, const ProvisioningError& error) {
  log_warn("cleanup", "clean-up step failed",
           {{"step", step}, {"reason", error.reason()}, {"service_error", error.code}});
  return false;
}

// Each step gives true when it is over.

Task<bool> notify_wordpress(ConnectorRuntime& runtime, const SiteConfig& site) {
  const auto access = co_await runtime.credentials.load_access(site);
  const SiteResult<> told = access ? co_await send_unpair(*access) : fail(access);
  co_return told || settles_unpairing(told.error()) ||
      step_failed("wordpress_unpair", told.error().code);
}

Task<bool> delete_registration(ConnectorRuntime& runtime) {
  const Config& config = *runtime.config;
  // The service keeps one registration for each connector, which a new pairing has taken over.
  if (has_cloud_successor(config)) co_return true;

  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a cloud tunnel is a tunnel.
  const auto service = Url::parse(has_cloud_tunnel(config) ? config.tunnel->service_url
                                                           : std::string(cloud_service_url));
  if (!service) co_return step_failed("provisioning_delete", "provisioning_not_configured");
  const auto deleted = co_await runtime.endpoint.provisioning_client(*service).delete_connector();
  co_return deleted || step_failed("provisioning_delete", deleted.error());
}

/// Over once the tunnel token has gone too, which waits for the service to let its registration
/// go: the registration still works with it, and each refusal to delete it may echo it.
Task<bool> remove_secrets(ConnectorRuntime& runtime, const SiteConfig& site, bool registered) {
  auto keys = SecretKey::site_entries(site.host_key);
  keys.push_back(SecretKey::site_replaced_connector_token(site.host_key));
  if (!registered && !has_cloud_successor(*runtime.config)) {
    keys.push_back(SecretKey::tunnel_token());
  }
  const auto removed = co_await delete_secrets(*runtime.options.secrets, std::move(keys));
  // While the registration stands this gives false even if the deletion worked, so the step stays
  // due. A later run with registered false deletes the site's entries again, and then the tunnel
  // token too unless a successor uses it.
  co_return (removed || step_failed("secrets", "secret_store")) && !registered;
}

Task<PendingCleanup> run_steps(ConnectorRuntime& runtime, const SiteConfig& site) {
  // Starts from the steps still due, so a retry skips those already over. The registration goes
  // before the secrets because its outcome decides whether the tunnel token may be deleted.
  PendingCleanup left = site.cleanup;
  if (left.wordpress_unpair) left.wordpress_unpair = !co_await notify_wordpress(runtime, site);
  if (left.provisioning_delete) left.provisioning_delete = !co_await delete_registration(runtime);
  // The site cannot be told without the connector token.
  if (left.secrets && !left.wordpress_unpair) {
    left.secrets = !co_await remove_secrets(runtime, site, left.provisioning_delete);
  }
  co_return left;
}

void record_progress(Config& config, const std::string& host_key, const PendingCleanup& left) {
  if (SiteConfig* site = config.find_site(host_key)) site->cleanup = left;
  // The tunnel entry stays while its registration is still to be deleted, since
  // delete_registration reads the service address from it, and while another site is paired.
  if (!left.provisioning_delete && !config.paired_site()) config.tunnel.reset();
  std::erase_if(config.sites, [](const SiteConfig& site) {
    return site.state == SiteState::Revoked && !site.cleanup.any();
  });
}

}  // namespace

Task<CleanupStatus> unpair(ConnectorRuntime& runtime) {
  const auto connection = co_await runtime.connection_lock.lock();
  const SiteConfig* site = runtime.config->paired_site();
  if (!site) co_return status_of(PendingCleanup());

  // A copy, since record_site_unpaired changes the configuration that the pointer leads into.
  const std::string host_key = site->host_key;
  const PendingCleanup steps{.wordpress_unpair = true,
                             .provisioning_delete = has_cloud_tunnel(*runtime.config),
                             .secrets = true};
  co_await record_site_unpaired(runtime, host_key, steps);
  co_return co_await run_pending_cleanup(runtime, host_key);
}

Task<std::vector<CleanupStatus>> retry_cleanup(ConnectorRuntime& runtime) {
  const auto connection = co_await runtime.connection_lock.lock();
  std::vector<CleanupStatus> statuses;
  // record_progress erases finished sites from the configuration, so the loop goes over a copy.
  for (const SiteConfig& site : std::vector(runtime.config->sites)) {
    if (site.cleanup.any())
      statuses.push_back(co_await run_pending_cleanup(runtime, site.host_key));
  }
  co_return statuses;
}

Task<> accept_revocation(ConnectorRuntime& runtime, std::string host_key, SiteError error) {
  log_warn("heartbeat", "pairing revoked by the site", {{"reason", error.code}});
  // wordpress_unpair stays false, as it was the site that ended the pairing.
  const PendingCleanup steps{.provisioning_delete = has_cloud_tunnel(*runtime.config),
                             .secrets = true};
  co_await record_site_unpaired(runtime, std::move(host_key), steps, std::move(error.code));
  runtime.cleanup.wake();
}

Task<> record_site_unpaired(ConnectorRuntime& runtime, std::string host_key, PendingCleanup steps,
                            std::optional<std::string> reason) {
  // Access ends before the first co_await, so it does not wait for the configuration to be saved,
  // and it stays ended for this run even if that save fails.
  runtime.credentials.shut_out(host_key);
  runtime.heartbeat.reset(std::move(reason));
  runtime.images.pending.reset();
  std::ignore = co_await runtime.config.change([&](Config& config) {
    if (SiteConfig* site = config.find_site(host_key)) {
      site->state = SiteState::Revoked;
      site->cleanup = steps;
    }
  });
  publish_status(runtime);
}

Task<CleanupStatus> run_pending_cleanup(ConnectorRuntime& runtime, std::string host_key) {
  const auto round = co_await runtime.round_lock.lock();
  const SiteConfig* stored = runtime.config->find_site(host_key);
  if (!stored) co_return status_of(PendingCleanup());
  // A host that has been paired again is no longer Revoked, and its secrets must not be deleted.
  if (stored->state != SiteState::Revoked) co_return CleanupStatus{};
  const SiteConfig site = *stored;

  if (!runtime.config->paired_site()) co_await runtime.endpoint.close();
  const PendingCleanup left = co_await run_steps(runtime, site);
  const auto saved = co_await runtime.config.change(
      [&](Config& config) { record_progress(config, host_key, left); });
  // shut_out emptied the gateway's whole list, so another site that is paired gets its entry back
  // here.
  std::ignore = co_await runtime.credentials.reload_gateway_auth();
  publish_status(runtime);
  runtime.cleanup.plan_next();

  // If the progress was not saved, the old steps are still due and will run again, so they are
  // what gets reported.
  const CleanupStatus status = status_of(saved ? left : site.cleanup);
  log_info("cleanup", "clean-up finished", {{"complete", status.complete}});
  co_return status;
}

bool is_cleanup_pending(const ConnectorRuntime& runtime) {
  return std::ranges::any_of(runtime.config->sites, &PendingCleanup::any, &SiteConfig::cleanup);
}

CleanupRetry::CleanupRetry(ConnectorRuntime& runtime)
    : runtime_(runtime),
      backoff_(runtime.options.timings.cleanup_retry_base,
               runtime.options.timings.cleanup_retry_max) {}

Task<> CleanupRetry::run() {
  for (;;) {
    // Checked before the first wait, so steps left over from an earlier run are tried as soon as
    // the task starts.
    if (is_cleanup_pending(runtime_)) std::ignore = co_await retry_cleanup(runtime_);
    co_await alarm_.ring();
  }
}

void CleanupRetry::plan_next() {
  if (!is_cleanup_pending(runtime_)) {
    backoff_.reset();
    alarm_.set(never);
  } else if (alarm_.due() == never) {
    // Reached only when no alarm is set, so a pass over two pending sites takes one delay from the
    // backoff and not two.
    alarm_.set(now() + backoff_.next_delay());
  }
}

}  // namespace brisal_connector_core
