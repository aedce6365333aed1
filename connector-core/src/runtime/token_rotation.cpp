#include "runtime/token_rotation.hpp"

#include <vector>

#include "base/log.hpp"
#include "redaction/held_secrets.hpp"
#include "runtime/runtime.hpp"
#include "runtime/secrets.hpp"

namespace brisal_connector_core {
namespace {

void set_grace(GatewayAuthRecord& record, std::int64_t until) {
  record.previous_until = until;
  if (record.e2e) record.e2e->previous_until = until;
}

}  // namespace

Task<SiteResult<bool>> TokenRotation::follow(SiteConfig site, const HeartbeatResponse& reply,
                                             Duration interval) {
  // The lock's holder may be waiting for this very round, and the site will ask again.
  const auto connection = runtime_.connection_lock.try_lock();
  if (!connection) co_return false;

  auto record = co_await runtime_.credentials.load_record(site.host_key);
  if (!record) co_return fail(record);
  const bool in_step = reply.gateway_token_sha256 == record->current;
  if (in_step && record->previous_until == open_grace) {
    if (const auto closed = co_await close_grace(site, *record); !closed) co_return fail(closed);
    // This heartbeat bore the new connector token, so the site has let go of the one before it.
    co_await forget_replaced_token(site);
  }
  if ((in_step && !reply.rotate) || now() < next_attempt_) co_return false;

  next_attempt_ = now() + interval;
  const auto rotated = co_await rotate(site, std::move(*record), reply.gateway_token_sha256);
  if (!rotated) co_return fail(rotated);
  log_info("rotation", "tokens rotated");
  co_return true;
}

Task<SiteResult<>> TokenRotation::close_grace(const SiteConfig& site, GatewayAuthRecord& record) {
  set_grace(record, runtime_.options.clock->now_unix() + closing_grace_secs);
  co_return co_await install(site, record);
}

Task<SiteResult<>> TokenRotation::rotate(const SiteConfig& site, GatewayAuthRecord record,
                                         std::string_view digest_in_use) {
  const auto access = co_await runtime_.credentials.load_access(site);
  if (!access) co_return fail(access);
  const SecretText gateway_token = new_gateway_token();
  const SecretText e2e_key = encode_e2e_key(random_bytes<KeyBytes>());
  // Held from the moment they are made or come in, since an answer of the site may stir them in.
  std::vector<HeldSecret> held;
  held.emplace_back(gateway_token);
  held.emplace_back(e2e_key);
  auto connector_token = co_await request_rotation(*access, gateway_token, e2e_key);
  if (!connector_token) co_return fail(connector_token);
  held.emplace_back(*connector_token);
  // The site keeps one set pending, and this one has taken the place of any before it.
  unstored_secrets_.clear();

  // A site that never committed the last rotation still lives on the set before it.
  if (record.previous != digest_in_use) {
    record.previous = record.current;
    if (record.e2e) record.e2e->previous = record.e2e->psk;
  }
  record.current = sha256_hex(gateway_token);
  if (record.e2e) record.e2e->psk = e2e_key;
  set_grace(record, open_grace);
  // The site accepts the old connector token until it commits the new one.
  auto installed = co_await install(site, std::move(record), std::move(*connector_token),
                                    access->connector_token);
  if (installed) {
    runtime_.gateway.auth.hold_token(gateway_token);
  } else {
    unstored_secrets_ = std::move(held);
  }
  co_return installed;
}

Task<SiteResult<>> TokenRotation::install(const SiteConfig& site, GatewayAuthRecord record,
                                          std::optional<SecretText> connector_token,
                                          std::optional<SecretText> replaced_token) {
  SiteCredentials& credentials = runtime_.credentials;
  if (!co_await credentials.store(site.host_key, std::move(record), std::move(connector_token),
                                  std::move(replaced_token))) {
    log_error("rotation", "secret store failed during rotation");
    co_return fail(SiteFailure::SecretStore);
  }
  co_return co_await credentials.reload_gateway_auth();
}

Task<> TokenRotation::forget_replaced_token(const SiteConfig& site) {
  const SecretKey key = SecretKey::site_replaced_connector_token(site.host_key);
  // One left behind is only held longer than needed, until the next rotation or the clean-up.
  if (!co_await delete_secrets(*runtime_.options.secrets, {key})) {
    log_warn("rotation", "replaced token not removed");
  }
}

}  // namespace brisal_connector_core
