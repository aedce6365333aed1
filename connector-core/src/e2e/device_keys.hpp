// The connector's two long-lived key pairs: one proves who it is, the other lets sites seal to it.
#pragma once

#include <vector>

#include "base/crypto.hpp"
#include "base/enum_names.hpp"
#include "base/result.hpp"
#include "config/secret_store.hpp"

namespace brisal_connector_core {

struct KeyPair {
  /// For Ed25519, the seed.
  KeyBytes secret;
  PublicKey public_key{};
};

struct DeviceKeys {
  KeyPair ed25519;
  KeyPair x25519;
};

BOOST_DEFINE_ENUM_CLASS(DeviceKeyError, SecretStoreFailed, CorruptIdentityKey, SealingKeyFailed)

/// Creates and stores each key that is missing. A damaged one is never replaced, since sites and
/// the provisioning service know the connector by it. Blocks.
[[nodiscard]] Result<DeviceKeys, DeviceKeyError> load_device_keys(
    SecretStore& store, const std::vector<SecretKey>& entries, bool vault_pending);

}  // namespace brisal_connector_core
