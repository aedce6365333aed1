// Tells the paired site from strangers, by the bearer token of a request.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.hpp"
#include "base/crypto.hpp"
#include "base/held_secrets.hpp"
#include "e2e/auth_record.hpp"
#include "gateway/error.hpp"
#include "http/headers.hpp"

namespace brisal_connector_core {

struct AuthContext {
  /// The keys that the site may seal with now, the current one first.
  std::vector<KeyBytes> e2e_keys;
  std::optional<std::string> site_id;
  bool e2e_required = false;
};

/// Too many failures lock out everybody who fails, but never the holder of a valid token: all
/// callers arrive from the tunnel's one address, so a stranger could otherwise shut the site out.
class Authenticator {
 public:
  explicit Authenticator(const Clock& clock) : clock_(clock) {}

  /// Holds the entries' keys, and forgets the gateway tokens that no entry accepts any more.
  void set_auth_entries(std::vector<AuthEntry> entries);
  /// Holds a gateway token that has just been made, until no entry accepts it.
  void hold_token(std::string_view token);
  /// Every key that the entries hold, for the replay cache to tell their request ids apart.
  [[nodiscard]] const std::vector<SealingKey>& sealing_keys() const { return sealing_keys_; }

  [[nodiscard]] GatewayResult<AuthContext> authenticate_request(const HttpHeaders& headers);
  /// Counts towards the lock-out, and prolongs one that is running.
  void record_auth_failure();

 private:
  [[nodiscard]] const AuthEntry* find_entry(std::string_view digest, std::int64_t now_unix) const;
  [[nodiscard]] GatewayError refuse();

  const Clock& clock_;
  std::vector<AuthEntry> entries_;
  std::vector<SealingKey> sealing_keys_;
  /// The entries' keys, and the tokens that have been made or presented, by their digests.
  std::vector<HeldSecret> held_keys_;
  std::map<std::string, HeldSecret, std::less<>> held_tokens_;
  std::deque<Instant> failures_;
  std::optional<Instant> blocked_until_;
};

}  // namespace brisal_connector_core
