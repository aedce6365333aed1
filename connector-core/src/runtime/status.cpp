/*
 * Gathers the runtime's state into two snapshots: the RuntimeStatus for the window, and the
 * StatusReport, which is also the base of the gateway's status. publish_status rebuilds both from
 * the live objects, so a caller runs it after its change and not ahead of it.
 * publish_status_if_stale does the same, but only when the window's snapshot would differ. The
 * functions that build the snapshots take the runtime as const and just read it.
 */
#include "runtime/status.hpp"

#include <algorithm>
#include <utility>

#include "base/build_settings.hpp"
#include "platform/system.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

std::string tunnel_provider(const Config& config) {
  if (!config.tunnel) return {};
  return config.tunnel->is_custom() ? std::string(provisioning_mode_cloud)
                                    : config.tunnel->provider;
}

std::vector<ModelStatus> model_statuses(const ConnectorRuntime& runtime) {
  std::vector<ModelStatus> statuses;
  for (const ModelInfo& model : runtime.ollama.models()) {
    statuses.push_back({model.name, model.family, model.parameter_size, model.quantization,
                        model.size_bytes, model.context_length, model.capabilities,
                        !runtime.gateway.model_cache.is_disabled(model.name)});
  }
  return statuses;
}

/// The paired site, or else the last one that was revoked in this run and is not cleaned up yet.
const SiteConfig* shown_site(const ConnectorRuntime& runtime) {
  const SiteConfig* shown = runtime.credentials.paired_site();
  if (shown) return shown;
  // The loop has no break, so the last match in configuration order wins. A shut-out site is found
  // here only until record_progress erases it from the configuration.
  for (const SiteConfig& site : runtime.config->sites) {
    if (runtime.credentials.is_shut_out(site)) shown = &site;
  }
  return shown;
}

// The order of the checks matters: a shut-out site is Revoked even if its last heartbeat is fresh,
// and a Claimed one is Pairing whatever the heartbeat says.
SiteLinkState link_state(const ConnectorRuntime& runtime, const SiteConfig& site) {
  if (runtime.credentials.is_shut_out(site)) return SiteLinkState::Revoked;
  if (site.state == SiteState::Claimed) return SiteLinkState::Pairing;
  const auto accepted = runtime.heartbeat.contact().last_heartbeat_at;
  // With offline_after_secs at 180, a heartbeat 180 seconds old still gives Connected and one of
  // 181 gives Offline, as does having none at all. std::cmp_less_equal compares by value even
  // where signedness differs, so a clock set back, which makes the age negative, counts as recent.
  const bool recent = accepted && std::cmp_less_equal(runtime.options.clock->now_unix() - *accepted,
                                                      site.offline_after_secs);
  return recent ? SiteLinkState::Connected : SiteLinkState::Offline;
}

std::optional<SiteStatus> site_status(const ConnectorRuntime& runtime) {
  const SiteConfig* site = shown_site(runtime);
  if (!site) return std::nullopt;
  const auto url = Url::parse(site->site_url);
  const SiteContact& contact = runtime.heartbeat.contact();
  // A site address that does not parse still gets a host to show, its host_key.
  return SiteStatus{.site_url = site->site_url,
                    .host = url ? url->host() : site->host_key,
                    .name = site->site_name,
                    .link = link_state(runtime, *site),
                    .last_heartbeat_at = contact.last_heartbeat_at,
                    .last_error = contact.last_error,
                    .next_retry_in_secs = contact.next_retry_in_secs,
                    .e2e = site->e2e};
}

ConnectionStatus connection_status(const ConnectorRuntime& runtime) {
  const auto& custom = runtime.config->custom_tunnel;
  if (!custom) return {.mode = ConnectionMode::Cloud, .origin = loopback_origin(runtime)};
  return {ConnectionMode::Custom, custom->hostname, custom->tunnel_id, loopback_origin(runtime)};
}

RuntimeStatus build_status(const ConnectorRuntime& runtime) {
  const Config& config = *runtime.config;
  const TunnelStatus& tunnel = runtime.endpoint.tunnel_status();
  return {
      .connector_id = config.connector_id,
      .connector_version = std::string(connector_version),
      .device_name = config.device_name,
      .os = std::string(os_name),
      .arch = std::string(arch_name),
      .dev_mode = config.dev_mode,
      .paused = config.paused,
      .autostart = config.autostart,
      .ollama = runtime.ollama.status(),
      .models = model_statuses(runtime),
      .site = site_status(runtime),
      .tunnel = {tunnel.state, tunnel_provider(config), runtime.endpoint.host(),
                 runtime.endpoint.fault()},
      .connection = connection_status(runtime),
      .load = runtime.gateway.guard.snapshot(),
      .cleanup_pending = is_cleanup_pending(runtime),
      .update = runtime.update,
  };
}

// A Disabled tunnel counts as working, while a pause alone is enough to make the report say
// Degraded.
bool is_fully_working(const ConnectorRuntime& runtime) {
  const TunnelState tunnel = runtime.endpoint.tunnel_status().state;
  return runtime.ollama.status().status == OllamaState::Running && !runtime.config->paused &&
         (tunnel == TunnelState::Connected || tunnel == TunnelState::Disabled);
}

JsonObject gateway_status(const ConnectorRuntime& runtime) {
  JsonObject status = std::move(to_json(build_status_report(runtime)).get_object());
  // The gateway's answer leaves out the device name and states the pause outright, which the
  // report shows only through its Degraded state.
  status.stable_erase("device_name");
  status["paused"] = runtime.config->paused;
  return status;
}

}  // namespace

void publish_status(ConnectorRuntime& runtime) {
  runtime.gateway.status = gateway_status(runtime);
  runtime.status.publish(build_status(runtime));
}

void publish_status_if_stale(ConnectorRuntime& runtime) {
  // The comparison is made on JSON, so a field counts only if to_json writes it. It looks at the
  // window's status alone: the gateway's copy is renewed along with it, not checked by itself.
  if (to_json(build_status(runtime)) != to_json(runtime.status.get())) publish_status(runtime);
}

StatusReport build_status_report(const ConnectorRuntime& runtime) {
  const Config& config = *runtime.config;
  const SiteConfig* site = runtime.credentials.paired_site();
  StatusReport report{
      .connector_id = config.connector_id,
      .protocol_version = protocol_version,
      .state = is_fully_working(runtime) ? ConnectorState::Online : ConnectorState::Degraded,
      .connector_version = std::string(connector_version),
      .os = std::string(os_name),
      .endpoint_url = site ? runtime.endpoint.url_for(*site) : std::nullopt,
      .ollama = runtime.ollama.status(),
      .tunnel = {runtime.endpoint.tunnel_status().state, tunnel_provider(config)},
      .models = runtime.ollama.models(),
      .load = runtime.gateway.guard.snapshot(),
      .limits = config.limits,
      .device_name = config.device_name,
  };
  if (runtime.gateway.image_store.is_filled()) {
    report.capabilities.emplace_back(image_jobs_capability);
  }
  // With three models of which one is disabled, the report names two, whereas model_statuses lists
  // all three and marks the one as not enabled.
  std::erase_if(report.models, [&](const ModelInfo& model) {
    return runtime.gateway.model_cache.is_disabled(model.name);
  });
  return report;
}

}  // namespace brisal_connector_core
