#include "platform/credential_vault.hpp"

#include <libsecret/secret.h>

#include <memory>

#include "base/scope_exit.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

using enum SecretStoreError;

template <class T, auto release>
using Owned = std::unique_ptr<T, decltype([](T* object) { release(object); })>;

void release_items(GList* items) { g_list_free_full(items, g_object_unref); }

using Attributes = Owned<GHashTable, g_hash_table_unref>;
using Collection = Owned<SecretCollection, g_object_unref>;
using Items = Owned<GList, release_items>;
using Service = Owned<SecretService, g_object_unref>;
using Value = Owned<SecretValue, secret_value_unref>;

/// Receives the error of one call.
class CallError {
 public:
  CallError() = default;
  CallError(const CallError&) = delete;
  CallError& operator=(const CallError&) = delete;
  ~CallError() { g_clear_error(&error_); }

  GError** out() { return &error_; }
  explicit operator bool() const { return error_ != nullptr; }

  SecretStoreError kind() const {
    return g_error_matches(error_, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ? NoStorageAccess
                                                                         : PlatformFailure;
  }

 private:
  GError* error_ = nullptr;
};

constexpr const char* service_attribute = "service";
constexpr const char* entry_attribute = "username";

/// Those of a service's every entry, or with `entry` of that one.
Attributes attributes_of(std::string_view service, std::optional<std::string_view> entry = {}) {
  Attributes attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  const auto add = [&](const char* key, std::string_view value) {
    g_hash_table_insert(attributes.get(), g_strdup(key), g_strdup(std::string(value).c_str()));
  };
  add(service_attribute, service);
  if (entry) add(entry_attribute, *entry);
  return attributes;
}

/// A search in a locked keyring may find nothing, just as if the entry were missing, and a missing
/// identity would be replaced. So nothing is tried unless the keyring is open, or there is none
/// yet.
bool unlock_default_keyring(SecretService* service) {
  CallError error;
  const Collection keyring(secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
  if (!keyring) return !error;
  if (!secret_collection_get_locked(keyring.get())) return true;
  GList locked{.data = keyring.get()};
  return secret_service_unlock_sync(service, &locked, nullptr, nullptr, nullptr) > 0;
}

/// Connects anew each time: a kept connection learns of a lock only from a running main loop.
template <class Operation>
std::invoke_result_t<Operation, SecretService*> with_open_keyring(Operation operation) {
  // Signals for these short-lived objects must not pile up in the window's main context.
  const Owned<GMainContext, g_main_context_unref> context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  const ScopeExit leave_context([&] {
    while (g_main_context_iteration(context.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(context.get());
  });

  const Service service(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
                                                 SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr));
  if (!service || !unlock_default_keyring(service.get())) return fail(NoStorageAccess);
  return operation(service.get());
}

/// The first item, unlocked, or with `SECRET_SEARCH_ALL` every item as it is.
Result<Items, SecretStoreError> find_items(SecretService* service, const Attributes& attributes,
                                           SecretSearchFlags flags = SECRET_SEARCH_UNLOCK) {
  CallError error;
  Items items(
      secret_service_search_sync(service, nullptr, attributes.get(), flags, nullptr, error.out()));
  if (error) return fail(error.kind());
  return items;
}

SecretItem* first_item(const Items& items) { return static_cast<SecretItem*>(items->data); }

}  // namespace

Result<std::optional<SecretText>, SecretStoreError> vault_read(CredentialName name) {
  return with_open_keyring([&](SecretService* service) -> decltype(vault_read(name)) {
    const auto items = find_items(service, attributes_of(name.service, name.entry));
    if (!items) return fail(items);
    if (!*items) return std::nullopt;

    CallError error;
    secret_item_load_secret_sync(first_item(*items), nullptr, error.out());
    const Value value(secret_item_get_secret(first_item(*items)));
    if (!value) return fail(error.kind());
    gsize size = 0;
    const char* bytes = secret_value_get(value.get(), &size);
    const std::string_view text(bytes, size);
    if (!is_valid_utf8(text)) return fail(Invalid);
    return SecretText(text);
  });
}

Result<void, SecretStoreError> vault_write(CredentialName name, std::string_view value) {
  return with_open_keyring([&](SecretService* service) -> Result<void, SecretStoreError> {
    const Value secret(
        secret_value_new(value.empty() ? "" : value.data(), std::ssize(value), "text/plain"));
    CallError error;
    if (secret_service_store_sync(service, nullptr, attributes_of(name.service, name.entry).get(),
                                  SECRET_COLLECTION_DEFAULT, target_name(name).c_str(),
                                  secret.get(), nullptr, error.out())) {
      return {};
    }
    // Without an error, the user dismissed the prompt that would have created a keyring.
    return fail(error ? error.kind() : NoStorageAccess);
  });
}

Result<void, SecretStoreError> vault_delete(CredentialName name) {
  return with_open_keyring([&](SecretService* service) -> Result<void, SecretStoreError> {
    const auto items = find_items(service, attributes_of(name.service, name.entry));
    if (!items) return fail(items);
    CallError error;
    if (*items && !secret_item_delete_sync(first_item(*items), nullptr, error.out())) {
      return fail(error.kind());
    }
    return {};
  });
}

Result<std::vector<std::string>, SecretStoreError> vault_list(std::string_view service) {
  return with_open_keyring([&](SecretService* secrets) -> decltype(vault_list(service)) {
    // Only the attributes are read, and those a locked item shows too.
    const auto items = find_items(secrets, attributes_of(service), SECRET_SEARCH_ALL);
    if (!items) return fail(items);
    std::vector<std::string> entries;
    for (const GList* each = items->get(); each != nullptr; each = each->next) {
      const Attributes found(secret_item_get_attributes(static_cast<SecretItem*>(each->data)));
      const auto* entry =
          static_cast<const char*>(g_hash_table_lookup(found.get(), entry_attribute));
      if (entry != nullptr) entries.emplace_back(entry);
    }
    return entries;
  });
}

}  // namespace brisal_connector_core
