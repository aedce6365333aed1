// The credential storage of each system, behind the limits that hold on both. Private to this room.
#pragma once

#include <string>
#include <vector>

#include "platform/credentials.hpp"

namespace brisal_connector_core {

std::string target_name(CredentialName name);

Result<std::optional<SecretText>, SecretStoreError> vault_read(CredentialName name);
Result<void, SecretStoreError> vault_write(CredentialName name, std::string_view value);
Result<void, SecretStoreError> vault_delete(CredentialName name);
Result<std::vector<std::string>, SecretStoreError> vault_list(std::string_view service);

}  // namespace brisal_connector_core
