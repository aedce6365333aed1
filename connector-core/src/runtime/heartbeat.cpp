/*
 * Exchanges status reports and replies with the paired site. The loop in run() sleeps on the
 * schedule and then does a scheduled round, while heartbeat_round() does the same exchange on
 * demand; both hold the round lock, so their exchanges do not overlap. An exchange sends a report
 * and turns the outcome into a new due time, an accepted revocation or a recorded failure. Token
 * rotation follows in scheduled rounds. The farewell goes round the lock and raises stopping_,
 * which makes a round in progress drop out.
 */
#include "runtime/heartbeat.hpp"

#include <tuple>

#include "base/log.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

Task<std::optional<std::vector<std::string>>> loaded_models(const GatewayState& gateway) {
  const auto running = co_await gateway.ollama.running_models();
  // No answer gives no list at all, which differs from the empty list of an Ollama that has
  // nothing loaded.
  if (!running) co_return std::nullopt;
  std::vector<std::string> names;
  for (const RunningModel& model : *running) {
    if (!gateway.model_cache.is_disabled(model.name)) names.push_back(model.name);
  }
  co_return names;
}

void adopt_reply(SiteConfig& site, const HeartbeatResponse& reply, bool reachable) {
  if (reply.heartbeat) {
    const HeartbeatTiming timing = reply.heartbeat->clamped();
    site.heartbeat_interval_secs = timing.interval;
    site.offline_after_secs = timing.offline_after;
  }
  // An accepted report is not enough to make the site active: it must also have carried the
  // endpoint's address.
  if (reachable && site.state == SiteState::Claimed) site.state = SiteState::Active;
}

}  // namespace

Heartbeat::Heartbeat(ConnectorRuntime& runtime)
    : runtime_(runtime), schedule_(runtime.options.timings), rotation_(runtime) {}

Task<> Heartbeat::run() {
  if (runtime_.credentials.paired_site()) {
    // A moment's patience spares the site a first report that lists no models.
    co_await runtime_.ollama.first_reload(now() + runtime_.options.timings.heartbeat_gather);
    schedule_.start();
  }
  for (;;) {
    co_await schedule_.wait();
    co_await scheduled_round();
  }
}

Task<> Heartbeat::scheduled_round() {
  // Held until the rotation is over, so that no other round sends a report while the tokens are
  // changing.
  const auto round = co_await runtime_.round_lock.lock();
  const auto reply = co_await exchange();
  const SiteConfig* site = runtime_.credentials.paired_site();
  if (!reply || !site || stopping_) co_return;

  // Copied before the wait, since the pointer may no longer hold once follow() has suspended.
  const std::string host_key = site->host_key;
  const auto rotated = co_await rotation_.follow(*site, *reply, schedule_.interval_for(*site));
  if (rotated) {
    if (*rotated) schedule_.start();
  } else if (is_revocation(rotated.error())) {
    co_await accept_revocation(runtime_, host_key, rotated.error());
  } else {
    log_warn("rotation", "rotation failed", {{"reason", rotated.error().code}});
  }
}

Task<SiteResult<>> Heartbeat::heartbeat_round() {
  const auto round = co_await runtime_.round_lock.lock();
  const auto reply = co_await exchange();
  if (!reply) co_return fail(reply);
  // The rotation itself is left to the loop: this makes a scheduled round due soon, and that round
  // rotates if the site still asks.
  if (reply->rotate) schedule_.bring_forward();
  co_return {};
}

Task<SiteResult<HeartbeatResponse>> Heartbeat::exchange() {
  const SiteConfig* paired = runtime_.credentials.paired_site();
  if (!paired) co_return fail(SiteFailure::LocalCredentialsMissing);
  // A copy, because the stored site may change or vanish during the waits below.
  const SiteConfig site = *paired;

  StatusReport report;
  const auto reply = co_await send_status_report(site, report);
  // A reply that arrives after the farewell has begun, or for a site that is shut out by now, must
  // not touch the schedule, the contact or the stored site.
  if (stopping_ || runtime_.credentials.is_shut_out(site)) co_return reply;

  if (reply) {
    co_await note_acceptance(site, *reply, report.endpoint_url.has_value());
  } else if (is_revocation(reply.error())) {
    co_await accept_revocation(runtime_, site.host_key, reply.error());
  } else {
    note_failure(reply.error());
  }
  publish_status(runtime_);
  co_return reply;
}

Task<SiteResult<HeartbeatResponse>> Heartbeat::send_status_report(const SiteConfig& site,
                                                                  StatusReport& report) {
  // This call may commit a rotation, so the gateway must know the new token before it.
  const auto reloaded = co_await runtime_.credentials.reload_gateway_auth();
  if (!reloaded) co_return fail(reloaded);
  co_await runtime_.endpoint.verify_endpoint();
  auto loaded = co_await loaded_models(runtime_.gateway);
  const auto access = co_await runtime_.credentials.load_access(site);
  if (!access) co_return fail(access);
  // The farewell may have begun during the waits above, and no ordinary report may start after it.
  if (stopping_) co_return fail(SiteFailure::Network);

  report = build_status_report(runtime_);
  report.ollama.loaded_models = std::move(loaded);
  // Nothing suspends between building the report and this call. A change that comes during the
  // sending therefore sets the alarm anew and is not lost.
  schedule_.report_taken();
  co_return co_await send_heartbeat(*access, report);
}

Task<> Heartbeat::note_acceptance(const SiteConfig& site, const HeartbeatResponse& reply,
                                  bool reachable) {
  const Clock& clock = *runtime_.options.clock;
  if (const auto site_time = reply.site_time()) {
    const std::chrono::seconds offset = whole_seconds_between(clock.wall(), *site_time);
    runtime_.gateway.replay.set_site_clock_offset(offset.count());
  }
  // Replaces the whole record, so an earlier error and its retry time disappear with the first
  // success.
  contact_ = {.last_heartbeat_at = clock.now_unix()};

  SiteConfig updated = site;
  adopt_reply(updated, reply, reachable);
  schedule_.accepted(updated);
  if (updated == site) co_return;
  // Applied afresh, since the user may unpair the site while this change waits for its turn.
  std::ignore = co_await runtime_.config.change([&](Config& config) {
    if (SiteConfig* stored = config.find_site(site.host_key))
      adopt_reply(*stored, reply, reachable);
  });
}

void Heartbeat::note_failure(const SiteError& error) {
  // Rounded up, so that the wait is not understated: 1.2 s is shown as 2, and 0.4 s as 1 rather
  // than 0.
  const auto delay = std::chrono::ceil<std::chrono::seconds>(schedule_.failed(error.retry_after));
  contact_.last_error = error.code;
  contact_.next_retry_in_secs = delay.count();
  log_warn("heartbeat", "heartbeat failed",
           {{"reason", error.code}, {"retry_in_secs", delay.count()}});
}

void Heartbeat::reset(std::optional<std::string> reason) {
  contact_ = {.last_error = std::move(reason)};
  schedule_.stop();
}

Task<> Heartbeat::say_farewell() {
  // Raised before the first wait, so that a round which is still gathering its report gives up
  // instead of sending it.
  stopping_ = true;
  const SiteConfig* site = runtime_.credentials.paired_site();
  if (!site) co_return;
  const auto access = co_await runtime_.credentials.load_access(*site);
  if (!access) co_return;
  // Nothing is probed for this report: a hanging Ollama must not use up its time.
  StatusReport report = build_status_report(runtime_);
  report.state = ConnectorState::GoingOffline;
  std::ignore = co_await send_heartbeat(*access, report);
}

}  // namespace brisal_connector_core
