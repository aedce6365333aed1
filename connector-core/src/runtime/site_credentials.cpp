/*
 * Turns the auth records in the secret store into the gateway's auth entries, and loads a site's
 * record or access token for callers. A site counts as paired while its state is not Revoked and
 * its host key is not in shut_out_, a set kept in memory alone. Writes and gateway reloads take
 * turns on turn_, so a reload cannot read half of a write. Storing a record changes nothing at the
 * gateway until reload_gateway_auth runs after it.
 */
#include "runtime/site_credentials.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/secrets.hpp"

namespace brisal_connector_core {

bool SiteCredentials::is_paired(const SiteConfig& site) const {
  return site.state != SiteState::Revoked && !is_shut_out(site);
}

// The pointer leads into the live configuration, so a caller must copy the site before it awaits
// anything, as load_paired_e2e_site does.
const SiteConfig* SiteCredentials::paired_site() const {
  const auto& sites = config_->sites;
  const auto site = std::ranges::find_if(sites, [this](auto& each) { return is_paired(each); });
  return site == sites.end() ? nullptr : &*site;
}

void SiteCredentials::shut_out(const std::string& host_key) {
  shut_out_.insert(host_key);
  // This drops the entries of every site, not just this one; a later reload puts back those still
  // paired. The set is filled first, so that a reload waiting on the store finds the host key
  // there when it resumes.
  gateway_.auth.set_auth_entries({});
}

bool SiteCredentials::is_shut_out(const SiteConfig& site) const {
  return shut_out_.contains(site.host_key);
}

Task<SiteResult<>> SiteCredentials::reload_gateway_auth() {
  const auto turn = co_await turn_.lock();
  std::vector<std::pair<SiteConfig, GatewayAuthRecord>> loaded;
  // A copy, because the configuration may change while a record is being awaited.
  for (const SiteConfig& site : std::vector(config_->sites)) {
    if (!is_paired(site)) continue;
    auto record = co_await load_record(site.host_key);
    if (!record) co_return fail(record);
    loaded.emplace_back(site, std::move(*record));
  }

  std::vector<AuthEntry> entries;
  for (auto& [site, record] : loaded) {
    // It may have been unpaired while the store was being read.
    if (!is_shut_out(site)) entries.push_back(build_auth_entry(std::move(record), site.host_key));
  }
  gateway_.auth.set_auth_entries(std::move(entries));
  co_return {};
}

Task<std::optional<PairedE2eSite>> SiteCredentials::load_paired_e2e_site() const {
  const SiteConfig* paired = paired_site();
  if (!paired || !paired->e2e) co_return std::nullopt;
  SiteConfig site = *paired;
  auto record = co_await load_record(site.host_key);
  // Awaiting the record gives shut_out time to run, hence the second check. A failed read gives
  // nothing here, not an error.
  if (!record || is_shut_out(site) || e2e_keys_for_site(*record, clock_.now_unix()).empty()) {
    co_return std::nullopt;
  }
  co_return PairedE2eSite{std::move(site), std::move(*record)};
}

Task<SiteResult<GatewayAuthRecord>> SiteCredentials::load_record(std::string host_key) const {
  const auto text = co_await load(SecretKey::site_gateway_auth(host_key));
  if (!text) co_return fail(text);
  auto record = decode_json<GatewayAuthRecord>(*text);
  // A record that does not decode is reported like one that is absent.
  if (!record) co_return fail(SiteFailure::LocalCredentialsMissing);
  co_return std::move(*record);
}

Task<SiteResult<SiteAccess>> SiteCredentials::load_access(SiteConfig site) const {
  auto token = co_await load(SecretKey::site_connector_token(site.host_key));
  if (!token) co_return fail(token);
  co_return SiteAccess{std::move(site), config_->connector_id, std::move(*token),
                       config_->dev_mode};
}

Task<SecretResult<>> SiteCredentials::store(std::string host_key, GatewayAuthRecord record,
                                            std::optional<SecretText> connector_token,
                                            std::optional<SecretText> replaced_token) {
  std::vector<SecretItem> items{
      {SecretKey::site_gateway_auth(host_key), encode_secret_json(record)}};
  if (replaced_token) {
    items.push_back(
        {SecretKey::site_replaced_connector_token(host_key), std::move(*replaced_token)});
  }
  if (connector_token) {
    items.push_back({SecretKey::site_connector_token(host_key), std::move(*connector_token)});
  }
  const auto turn = co_await turn_.lock();
  co_return co_await store_secrets(secrets_, std::move(items));
}

Task<SiteResult<SecretText>> SiteCredentials::load(SecretKey key) const {
  auto read = co_await read_secret(secrets_, std::move(key));
  if (!read) co_return fail(SiteFailure::SecretStore);
  auto& value = *read;
  if (!value) co_return fail(SiteFailure::LocalCredentialsMissing);
  co_return std::move(*value);
}

}  // namespace brisal_connector_core
