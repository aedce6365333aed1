/*
 * Keeps secrets as generic credentials in the user's Windows credential store. A secret is passed
 * in and out as UTF-8 and stored as UTF-16 without a terminating NUL. `vault_read`, `vault_write`
 * and `vault_delete` address a credential by its target name, while `vault_list` recognises a
 * service's entries by the end of that name. A missing credential is an ordinary answer to
 * reading, deleting and listing, not an error.
 */
#include "platform/credential_vault.hpp"

#include <algorithm>
#include <span>

#include "base/build_settings.hpp"
#include "base/scope_exit.hpp"
#include "platform/windows/win32.hpp"

// Needs <windows.h> before it.
#include <wincred.h>

namespace brisal_connector_core {
namespace {

using enum SecretStoreError;

// Reads the thread's last error, so it has to run before another system call replaces it. Reading,
// deleting and listing test for `ERROR_NOT_FOUND` themselves first, so there it never becomes
// `Invalid`.
SecretStoreError last_error_kind() {
  switch (GetLastError()) {
    case ERROR_NO_SUCH_LOGON_SESSION: return NoStorageAccess;
    case ERROR_NOT_FOUND: return Invalid;
    default: return PlatformFailure;
  }
}

Result<SecretText, SecretStoreError> decode_blob(const CREDENTIALW& credential) {
  // Whole UTF-16 units take two bytes each: a blob of 8 bytes gives 4 units, one of 7 cannot be
  // text.
  if (credential.CredentialBlobSize % sizeof(wchar_t) != 0) return fail(Invalid);
  // The blob need not be aligned for wide characters.
  std::wstring units(credential.CredentialBlobSize / sizeof(wchar_t), L'\0');
  std::copy_n(credential.CredentialBlob, credential.CredentialBlobSize,
              reinterpret_cast<BYTE*>(units.data()));
  auto text = from_wide(units);
  // Wiped before the result is looked at, so that the copy is cleared when the conversion fails as
  // well.
  wipe(units.data(), credential.CredentialBlobSize);
  if (!text) return fail(Invalid);
  SecretText value = *text;
  wipe(text->data(), text->size());
  return value;
}

}  // namespace

Result<std::optional<SecretText>, SecretStoreError> vault_read(CredentialName name) {
  const std::wstring target = to_wide(target_name(name));
  CREDENTIALW* credential = nullptr;
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
    if (GetLastError() == ERROR_NOT_FOUND) return std::nullopt;
    return fail(last_error_kind());
  }
  // Runs on each return below. The wipe has to precede `CredFree`, which releases the blob
  // together with the structure that points to it.
  const ScopeExit release([&] {
    wipe(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
  });
  auto value = decode_blob(*credential);
  if (!value) return fail(value);
  return std::move(*value);
}

Result<void, SecretStoreError> vault_write(CredentialName name, std::string_view value) {
  std::wstring target = to_wide(target_name(name));
  std::wstring user = to_wide(name.entry);
  std::wstring comment = L"Brisal AI Local Connector " + to_wide(connector_version);
  std::wstring alias;
  std::wstring blob = to_wide(value);
  // The size counts bytes, not characters: "abc" is stored as 6.
  const auto blob_bytes = static_cast<DWORD>(blob.size() * sizeof(wchar_t));
  const ScopeExit wipe_blob([&] { wipe(blob.data(), blob_bytes); });

  // The structure only borrows these strings, through pointers to non-const, so they are mutable
  // locals that live until `CredWriteW` returns. An existing credential of the same target and
  // type is overwritten.
  CREDENTIALW credential{.Type = CRED_TYPE_GENERIC,
                         .TargetName = target.data(),
                         .Comment = comment.data(),
                         .CredentialBlobSize = blob_bytes,
                         .CredentialBlob = reinterpret_cast<BYTE*>(blob.data()),
                         .Persist = CRED_PERSIST_ENTERPRISE,
                         .TargetAlias = alias.data(),
                         .UserName = user.data()};
  if (!CredWriteW(&credential, 0)) return fail(last_error_kind());
  return {};
}

Result<void, SecretStoreError> vault_delete(CredentialName name) {
  const std::wstring target = to_wide(target_name(name));
  // Deleting what is not there counts as success, so a deletion can be repeated.
  if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND) {
    return {};
  }
  return fail(last_error_kind());
}

Result<std::vector<std::string>, SecretStoreError> vault_list(std::string_view service) {
  DWORD count = 0;
  CREDENTIALW** credentials = nullptr;
  if (!CredEnumerateW(nullptr, 0, &count, &credentials)) {
    if (GetLastError() == ERROR_NOT_FOUND) return {};
    return fail(last_error_kind());
  }
  const std::span found(credentials, count);
  const ScopeExit release([&] {
    for (CREDENTIALW* credential : found) {
      wipe(credential->CredentialBlob, credential->CredentialBlobSize);
    }
    CredFree(static_cast<void*>(credentials));
  });
  // The user's other credentials are listed too; the target name tells ours.
  const std::string suffix = target_name({service, ""});
  std::vector<std::string> entries;
  for (const CREDENTIALW* credential : found) {
    const auto target = from_wide(credential->TargetName);
    if (credential->Type == CRED_TYPE_GENERIC && target && target->ends_with(suffix)) {
      // What precedes the suffix is the entry: were the suffix ".svc", the target "key.svc" would
      // give "key".
      entries.push_back(target->substr(0, target->size() - suffix.size()));
    }
  }
  return entries;
}

}  // namespace brisal_connector_core
