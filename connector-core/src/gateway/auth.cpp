/*
 * Decides whether a request comes from the paired site by comparing the digest of its bearer token
 * with the stored entries. A token that matches is accepted before the lock-out is looked at; a
 * request without one may still be the connector's own endpoint check, and otherwise it is refused
 * and counted. Replacing the entries also rebuilds the held keys and drops held tokens that no
 * entry names. An endpoint check pass points back at its issuer, so the authenticator must outlive
 * it.
 */
#include "gateway/auth.hpp"

#include <algorithm>

#include "base/encoding.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr Duration failure_window = 60s;
constexpr std::size_t failure_threshold = 20;
constexpr Duration lockout = 300s;
constexpr std::string_view endpoint_check_field = "Brisal-Endpoint-Check";

std::optional<std::string_view> bearer_token(const HttpHeaders& headers) {
  constexpr std::string_view scheme = "bearer ";
  const auto value = trim_ascii(headers.find("authorization").value_or(""));
  // This also guards the cut below: a value shorter than the scheme, or a missing header, fails
  // here, so the second substr never starts past the end.
  if (!equals_ignoring_ascii_case(value.substr(0, scheme.size()), scheme)) return std::nullopt;
  const auto token = trim_ascii(value.substr(scheme.size()));
  if (!is_gateway_token(token)) return std::nullopt;
  return token;
}

}  // namespace

EndpointCheckPass::EndpointCheckPass(Authenticator& issuer, std::uint64_t number, SecretText proof)
    : issuer_(&issuer), number_(number), proof_(std::move(proof)), held_(proof_) {}

// The source loses its issuer, so its destructor does nothing and the check stays open until the
// new pass ends.
EndpointCheckPass::EndpointCheckPass(EndpointCheckPass&& other) noexcept
    : issuer_(std::exchange(other.issuer_, nullptr)),
      number_(other.number_),
      proof_(std::move(other.proof_)),
      held_(std::move(other.held_)) {}

EndpointCheckPass::~EndpointCheckPass() {
  // Harmless when a request has already used the check up: no open check has that number any more.
  if (issuer_) issuer_->close_endpoint_check(number_);
}

HttpHeader EndpointCheckPass::field() const { return {std::string(endpoint_check_field), proof_}; }

void Authenticator::set_auth_entries(std::vector<AuthEntry> entries) {
  entries_ = std::move(entries);
  sealing_keys_.clear();
  held_keys_.clear();
  for (const AuthEntry& entry : entries_) {
    const auto keys = sealing_keys_of(entry);
    sealing_keys_.insert(sealing_keys_.end(), keys.begin(), keys.end());
    if (!entry.e2e) continue;
    held_keys_.emplace_back(entry.e2e->psk);
    if (entry.e2e->previous) held_keys_.emplace_back(*entry.e2e->previous);
  }
  // The digest alone decides here, not the time: a previous token stays held past its expiry for
  // as long as its entry still lists it.
  std::erase_if(held_tokens_, [this](const auto& held) {
    return std::ranges::none_of(entries_, [&](const AuthEntry& entry) {
      return entry.current == held.first || entry.previous == held.first;
    });
  });
}

void Authenticator::hold_token(std::string_view token) {
  held_tokens_.try_emplace(sha256_hex(token), token);
}

Authentication Authenticator::authenticate(const HttpHeaders& headers) {
  const auto now_unix = clock_.now_unix();
  const auto token = bearer_token(headers);
  const std::string digest = token ? sha256_hex(*token) : "";
  const AuthEntry* entry = token ? find_entry(digest, now_unix) : nullptr;
  if (!entry) {
    // Reached only when no entry matched. The answer is the ordinary refusal, but it skips the
    // failure count and the lock-out.
    if (take_endpoint_check(headers)) return {fail(GatewayErrorCode::Unauthorized), true};
    return {fail(refuse())};
  }
  // A token that the site presents is held from then on, also one made before this start.
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): only a token finds an entry.
  held_tokens_.try_emplace(digest, *token);
  return {AuthContext{.e2e_keys = e2e_keys_for_site(*entry, now_unix),
                      .site_id = entry->site_id,
                      .e2e_required = entry->e2e.has_value()},
          true};
}

const AuthEntry* Authenticator::find_entry(std::string_view digest, std::int64_t now_unix) const {
  const AuthEntry* match = nullptr;
  // Every digest is compared, so that the time taken does not tell which one matched.
  for (const AuthEntry& entry : entries_) {
    const bool current = constant_time_equal(entry.current, digest);
    // The old token works up to and including the second of its expiry.
    const bool previous = entry.previous && constant_time_equal(*entry.previous, digest) &&
                          now_unix <= entry.previous_until;
    if ((current || previous) && !match) match = &entry;
  }
  return match;
}

GatewayError Authenticator::refuse() {
  // During a lock-out the refusal tells the remaining time and records nothing, so repeated
  // attempts through here do not extend it. Once it has run out, counting starts again from zero.
  if (blocked_until_) {
    const Duration remaining = *blocked_until_ - clock_.now();
    if (remaining > Duration::zero()) return GatewayError::rate_limited(remaining);
    blocked_until_.reset();
    failures_.clear();
  }
  record_auth_failure();
  return GatewayErrorCode::Unauthorized;
}

void Authenticator::record_auth_failure() {
  const Instant now = clock_.now();
  while (!failures_.empty() && now - failures_.front() > failure_window) failures_.pop_front();
  failures_.push_back(now);
  // Twenty failures at seconds 0 to 19 lock out until second 319. The twentieth is still answered
  // as unauthorized; the next one gets the rate limit.
  if (failures_.size() >= failure_threshold) blocked_until_ = now + lockout;
}

EndpointCheckPass Authenticator::open_endpoint_check() {
  SecretText proof = to_secret_base64(random_bytes<KeyBytes>());
  // Numbers start at 1 and are not reused when a check closes, so a late close cannot hit a newer
  // check.
  open_checks_.push_back({++checks_opened_, proof});
  return {*this, checks_opened_, std::move(proof)};
}

bool Authenticator::take_endpoint_check(const HttpHeaders& headers) {
  const auto presented = headers.find(endpoint_check_field);
  if (!presented) return false;
  const OpenCheck* match = nullptr;
  // Every open proof is compared, so that the time taken does not tell which one matched.
  for (const OpenCheck& check : open_checks_) {
    if (constant_time_equal(check.proof, *presented) && !match) match = &check;
  }
  if (!match) return false;
  // Used up at once: a pass that has been seen on its way cannot serve a stranger after it.
  close_endpoint_check(match->number);
  return true;
}

// The number comes by value because a caller's match points into the vector that is being erased
// from.
void Authenticator::close_endpoint_check(std::uint64_t number) {
  std::erase_if(open_checks_, [&](const OpenCheck& check) { return check.number == number; });
}

}  // namespace brisal_connector_core
