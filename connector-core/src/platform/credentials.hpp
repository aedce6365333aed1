// The user's credential storage: the Credential Manager, or on Linux the Secret Service.
// Every operation blocks, on Linux possibly for as long as the user looks at an unlock prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "base/secret.hpp"

namespace brisal_connector_core {

enum class SecretStoreError {
  PlatformFailure,
  /// There is no logon session or no Secret Service, or the keyring stays locked.
  NoStorageAccess,
  /// A name or a value breaks a limit, or a stored value is not text.
  Invalid,
};

/// Stored under the target name "ENTRY.SERVICE".
struct CredentialName {
  std::string_view service;
  std::string_view entry;
};

/// Nothing when there is no such credential.
Result<std::optional<SecretText>, SecretStoreError> read_credential(CredentialName name);

/// Creates or replaces. A value has at most 1280 UTF-16 code units.
Result<void, SecretStoreError> write_credential(CredentialName name, std::string_view value);

/// A missing credential counts as deleted.
Result<void, SecretStoreError> delete_credential(CredentialName name);

/// The entry of every credential that the service has stored.
Result<std::vector<std::string>, SecretStoreError> list_credentials(std::string_view service);

}  // namespace brisal_connector_core
