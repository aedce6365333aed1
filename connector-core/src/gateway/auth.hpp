// Tells the paired site from strangers, by the bearer token of a request.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.hpp"
#include "base/crypto.hpp"
#include "e2e/auth_record.hpp"
#include "gateway/error.hpp"
#include "http/headers.hpp"
#include "redaction/held_secrets.hpp"

namespace brisal_connector_core {

struct AuthContext {
  /// The keys that the site may seal with now, the current one first.
  std::vector<KeyBytes> e2e_keys;
  std::optional<std::string> site_id;
  bool e2e_required = false;
};

/// What the bearer token of a request, or the proof of an endpoint check, tells of it.
struct Authentication {
  GatewayResult<AuthContext> context;
  /// The site's, by an accepted token, or the connector's own endpoint check, by its proof, which
  /// is refused as a stranger is.
  bool known = false;
};

class Authenticator;

/// What the connector's own endpoint check bears: a fresh random secret that only this process
/// knows, held for as long as the pass lives. The first request that bears it is answered as a
/// stranger's would be, but it is neither counted as a miss nor refused by the lock-out, since the
/// check must see the gateway's own refusal while strangers are locked out.
class [[nodiscard]] EndpointCheckPass {
 public:
  EndpointCheckPass(EndpointCheckPass&& other) noexcept;
  EndpointCheckPass& operator=(EndpointCheckPass&&) = delete;
  ~EndpointCheckPass();

  /// The header field that the check's requests carry.
  [[nodiscard]] HttpHeader field() const;

 private:
  friend class Authenticator;
  EndpointCheckPass(Authenticator& issuer, std::uint64_t number, SecretText proof);

  Authenticator* issuer_;
  std::uint64_t number_;
  SecretText proof_;
  HeldSecret held_;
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

  [[nodiscard]] Authentication authenticate(const HttpHeaders& headers);
  /// The same, where only the site's context counts.
  [[nodiscard]] GatewayResult<AuthContext> authenticate_request(const HttpHeaders& headers) {
    return authenticate(headers).context;
  }
  /// Counts towards the lock-out, and prolongs one that is running.
  void record_auth_failure();

  /// Lets one endpoint check through, unlike strangers, for as long as the pass lives.
  EndpointCheckPass open_endpoint_check();

 private:
  friend class EndpointCheckPass;

  struct OpenCheck {
    std::uint64_t number;
    SecretText proof;
  };

  /// Whether the request bears the proof of an open check, which it uses up.
  [[nodiscard]] bool take_endpoint_check(const HttpHeaders& headers);
  void close_endpoint_check(std::uint64_t number);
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
  std::vector<OpenCheck> open_checks_;
  std::uint64_t checks_opened_ = 0;
};

}  // namespace brisal_connector_core
