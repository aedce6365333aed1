/*
 * Creates and recognises the gateway's tokens and end-to-end keys in their prefixed text form, and
 * derives from a site's auth record what the gateway needs. Keys are stored as text and decoded on
 * each use, and a text that does not decode is skipped rather than reported.
 */
#include "e2e/auth_record.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "base/encoding.hpp"
#include "base/text.hpp"
#include "e2e/envelope.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view gateway_token_prefix = "bac_gt_";
constexpr std::string_view e2e_key_prefix = "bac_ek_";
// Seven characters of prefix and 43 more, which is what 32 bytes take in unpadded base64.
constexpr std::size_t gateway_token_size = 50;

SecretText prefixed_base64(std::string_view prefix, const KeyBytes& bytes) {
  SecretText text(prefix);
  text.append(to_secret_base64(bytes));
  return text;
}

}  // namespace

AuthEntry build_auth_entry(GatewayAuthRecord record, std::string_view host_key) {
  // An id that came with the record is never kept. It is either derived anew from the host key and
  // the pairing id, or absent when the pairing id is not a canonical UUID.
  record.site_id.reset();
  if (record.pairing_id && is_canonical_uuid(*record.pairing_id)) {
    record.site_id =
        sha256_hex(fmt::format("brisal-image-site/v1\n{}\n{}", host_key, *record.pairing_id));
  }
  return {std::move(record)};
}

SecretText new_gateway_token() {
  return prefixed_base64(gateway_token_prefix, random_bytes<KeyBytes>());
}

// Judges only the form, not whether the token was ever issued.
bool is_gateway_token(std::string_view text) {
  // The prefix is made of the same alphabet as the rest.
  return text.size() == gateway_token_size && text.starts_with(gateway_token_prefix) &&
         std::ranges::all_of(
             text, [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; });
}

SecretText encode_e2e_key(const KeyBytes& key) { return prefixed_base64(e2e_key_prefix, key); }

std::optional<KeyBytes> decode_e2e_key(std::string_view text) {
  KeyBytes key;
  if (!text.starts_with(e2e_key_prefix) || !from_base64(text.substr(e2e_key_prefix.size()), key)) {
    return std::nullopt;
  }
  return key;
}

GatewayAuthRecord attach_e2e_key(GatewayAuthRecord record, const KeyBytes& key) {
  // Replaces the whole `E2eKeys`, so a previous key and its deadline are dropped.
  record.e2e = E2eKeys{.psk = encode_e2e_key(key)};
  return record;
}

std::vector<KeyBytes> e2e_keys_for_site(const GatewayAuthRecord& record, std::int64_t now_unix) {
  std::vector<KeyBytes> keys;
  if (!record.e2e) return keys;
  const auto add = [&](std::string_view text) {
    if (const auto key = decode_e2e_key(text)) keys.push_back(*key);
  };
  add(record.e2e->psk);
  // The deadline itself still counts: with `previous_until` at 1000, the old key is given at 1000
  // but not at 1001. The current key comes first.
  if (record.e2e->previous && now_unix <= record.e2e->previous_until) add(*record.e2e->previous);
  return keys;
}

std::vector<SealingKey> sealing_keys_of(const GatewayAuthRecord& record) {
  std::vector<SealingKey> keys;
  if (!record.e2e) return keys;
  const auto add = [&](std::string_view text, std::int64_t until) {
    if (const auto key = decode_e2e_key(text)) keys.push_back({e2e_key_id(*key), until});
  };
  // The current key has no deadline, which the largest value expresses. Unlike
  // `e2e_keys_for_site`, this function looks at no clock and lists an expired previous key too,
  // with its deadline for the caller to check.
  add(record.e2e->psk, std::numeric_limits<std::int64_t>::max());
  if (record.e2e->previous) add(*record.e2e->previous, record.e2e->previous_until);
  return keys;
}

}  // namespace brisal_connector_core
