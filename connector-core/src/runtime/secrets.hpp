// The secret store as the network thread uses it: on a worker, and patient about writing.
#pragma once

#include <optional>
#include <vector>

#include "base/task.hpp"
#include "config/secret_store.hpp"

namespace brisal_connector_core {

Task<SecretResult<std::optional<SecretText>>> read_secret(SecretStore& store, SecretKey key);

/// Writes all or none, in up to three attempts.
Task<SecretResult<>> store_secrets(SecretStore& store, std::vector<SecretItem> items);

Task<SecretResult<>> delete_secrets(SecretStore& store, std::vector<SecretKey> keys);

}  // namespace brisal_connector_core
