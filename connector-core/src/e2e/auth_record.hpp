// What the connector keeps to recognise a paired site: digests of its tokens, and its shared keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/crypto.hpp"
#include "base/record.hpp"
#include "base/secret.hpp"

namespace brisal_connector_core {

struct E2eKeys {
  /// A key text, as `encode_e2e_key` writes it.
  SecretText psk;
  std::optional<SecretText> previous;
  /// The last Unix second in which `previous` is usable.
  std::int64_t previous_until = 0;

  static constexpr RecordRules rules{.defaulted = "previous_until"};
};
BOOST_DESCRIBE_STRUCT(E2eKeys, (), (psk, previous, previous_until))

/// Stored as JSON in the secret store: `encode_secret_json` and `decode_json`.
struct GatewayAuthRecord {
  /// The `sha256_hex` of the gateway token.
  std::string current;
  std::optional<std::string> previous;
  /// The last Unix second in which `previous` is accepted.
  std::int64_t previous_until = 0;
  /// A site that has keys must seal its chats.
  std::optional<E2eKeys> e2e;
  /// The site's identity in image jobs. Only `build_auth_entry` is trusted to set it.
  std::optional<std::string> site_id;
  std::optional<std::string> pairing_id;

  static constexpr RecordRules rules{.defaulted = "previous_until",
                                     .omitted_when_empty = "e2e site_id pairing_id"};
};
BOOST_DESCRIBE_STRUCT(GatewayAuthRecord, (),
                      (current, previous, previous_until, e2e, site_id, pairing_id))

/// A record as the gateway holds it, with its `site_id` derived afresh.
struct AuthEntry : GatewayAuthRecord {};

[[nodiscard]] AuthEntry build_auth_entry(GatewayAuthRecord record, std::string_view host_key);

[[nodiscard]] SecretText new_gateway_token();
/// Judges the form only.
[[nodiscard]] bool is_gateway_token(std::string_view text);

[[nodiscard]] SecretText encode_e2e_key(const KeyBytes& key);
[[nodiscard]] std::optional<KeyBytes> decode_e2e_key(std::string_view text);
/// Makes `key` the record's only key.
[[nodiscard]] GatewayAuthRecord attach_e2e_key(GatewayAuthRecord record, const KeyBytes& key);
/// The keys that are usable at that time, the current one first.
[[nodiscard]] std::vector<KeyBytes> e2e_keys_for_site(const GatewayAuthRecord& record,
                                                      std::int64_t now_unix);

/// A key that a record holds, by the id that envelopes name it with.
struct SealingKey {
  std::string id;
  /// The last Unix second in which it opens an envelope.
  std::int64_t accepted_until = 0;

  bool operator==(const SealingKey&) const = default;
};

/// Every key of the record, also one whose grace has run out.
[[nodiscard]] std::vector<SealingKey> sealing_keys_of(const GatewayAuthRecord& record);

}  // namespace brisal_connector_core
