/*
 * Fetches the Ed25519 seed, then the X25519 secret, from a store whose entries are prepared first,
 * and draws whichever is absent. The public halves are not stored here but computed from the
 * secrets at each load.
 */
#include "e2e/device_keys.hpp"

#include "base/encoding.hpp"

namespace brisal_connector_core {
namespace {

using enum DeviceKeyError;

Result<KeyBytes, DeviceKeyError> load_or_create(SecretStore& store, const SecretKey& entry) {
  const auto stored = store.get(entry);
  if (!stored) return fail(SecretStoreFailed);
  const std::optional<SecretText>& text = *stored;

  KeyBytes secret;
  if (text) {
    if (!from_base64(*text, secret)) return fail(CorruptIdentityKey);
  } else {
    fill_random(secret);
    // Stored before it is returned, so that no caller gets a key that the next load would not
    // find.
    if (!store.set(entry, to_secret_base64(secret))) return fail(SecretStoreFailed);
  }
  return secret;
}

}  // namespace

Result<DeviceKeys, DeviceKeyError> load_device_keys(SecretStore& store,
                                                    const std::vector<SecretKey>& entries,
                                                    bool vault_pending) {
  if (!store.prepare_entries(entries, vault_pending)) return fail(SecretStoreFailed);
  const auto seed = load_or_create(store, SecretKey::identity_ed25519());
  if (!seed) return fail(seed);
  const auto secret = load_or_create(store, SecretKey::identity_x25519());
  // Covers either failure of the second key, while the first key's error is passed on unchanged.
  if (!secret) return fail(SealingKeyFailed);
  return DeviceKeys{.ed25519 = {*seed, ed25519_public_key(*seed)},
                    .x25519 = {*secret, x25519_public_key(*secret)}};
}

}  // namespace brisal_connector_core
