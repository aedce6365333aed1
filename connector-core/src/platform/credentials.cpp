/*
 * Checks names and values against shared limits before a call reaches the system's vault, so that
 * a breach gives Invalid without touching the storage.
 */
#include "platform/credentials.hpp"

#include <algorithm>

#include "base/text.hpp"
#include "platform/credential_vault.hpp"

namespace brisal_connector_core {
namespace {

// The Credential Manager's limits. Linux keeps them too, so that both systems accept the same.
constexpr std::size_t max_entry_bytes = 513;
constexpr std::size_t max_target_bytes = 32767;
constexpr std::size_t max_value_utf16_units = 1280;

// The entry has a limit of its own, while the joined target is tested for length, UTF-8 and NUL,
// which covers both parts at once.
bool is_acceptable(CredentialName name) {
  const std::string target = target_name(name);
  return name.entry.size() <= max_entry_bytes && target.size() <= max_target_bytes &&
         is_valid_utf8(target) && !target.contains('\0');
}

// A character whose UTF-8 form starts with 0xF0 or above lies beyond U+FFFF and takes a surrogate
// pair. One "a" and one emoji are 2 characters with 1 such lead byte, hence 3 units.
std::size_t count_utf16_units(std::string_view text) {
  const auto needs_two_units = [](unsigned char lead_byte) { return lead_byte >= 0xF0; };
  return count_chars(text) + std::ranges::count_if(text, needs_two_units);
}

}  // namespace

std::string target_name(CredentialName name) {
  return std::string(name.entry).append(".").append(name.service);
}

Result<std::optional<SecretText>, SecretStoreError> read_credential(CredentialName name) {
  if (!is_acceptable(name)) return fail(SecretStoreError::Invalid);
  return vault_read(name);
}

Result<void, SecretStoreError> write_credential(CredentialName name, std::string_view value) {
  // UTF-8 validity is tested before the units are counted, because the count relies on well-formed
  // lead bytes.
  if (!is_acceptable(name) || !is_valid_utf8(value) ||
      count_utf16_units(value) > max_value_utf16_units) {
    return fail(SecretStoreError::Invalid);
  }
  return vault_write(name, value);
}

Result<void, SecretStoreError> delete_credential(CredentialName name) {
  if (!is_acceptable(name)) return fail(SecretStoreError::Invalid);
  return vault_delete(name);
}

Result<std::vector<std::string>, SecretStoreError> list_credentials(std::string_view service) {
  return vault_list(service);
}

}  // namespace brisal_connector_core
