/*
 * Wraps the three virtual entry calls so that `held_`, the map of secret values in circulation,
 * follows what is read, written and removed. The batch operations are built from the single ones
 * and so share that bookkeeping. `SystemSecretStore` supplies the entry calls, naming each
 * credential by its service and entry name.
 */
#include "config/secret_store.hpp"

#include <tuple>

namespace brisal_connector_core {

SecretResult<> SecretStore::prepare_entries(const std::vector<SecretKey>&, bool) { return {}; }

void SecretStore::hold_entries(const std::vector<SecretKey>& entries) {
  for (const SecretKey& key : entries) {
    // Called only for its effect on `held_`.
    if (key.is_secret_itself()) std::ignore = get(key);
  }
}

SecretResult<std::optional<SecretText>> SecretStore::get(const SecretKey& key) {
  auto value = read_entry(key);
  // A failed read says nothing about the entry, so a value held earlier stays held.
  if (!value) return value;
  if (const std::optional<SecretText>& found = *value) {
    hold(key, found->view());
  } else {
    hold(key, std::nullopt);
  }
  return value;
}

SecretResult<> SecretStore::set(const SecretKey& key, std::string_view value) {
  // Held before it is written, since a write that fails may have got half-way.
  hold(key, value);
  return write_entry(key, value);
}

SecretResult<> SecretStore::remove(const SecretKey& key) {
  auto removed = remove_entry(key);
  // After a failed removal the entry may still exist, so its value stays held.
  if (removed) hold(key, std::nullopt);
  return removed;
}

void SecretStore::hold(const SecretKey& key, std::optional<std::string_view> value) {
  // Records pass through without being held, since their whole text is no secret.
  if (!key.is_secret_itself()) return;
  auto held = held_.lock();
  if (value) {
    held->insert_or_assign(key.entry_name(), HeldSecret(*value));
  } else if (const auto found = held->find(key.entry_name()); found != held->end()) {
    held->erase(found);
  }
}

SecretResult<> SecretStore::set_many(const std::vector<SecretItem>& items) {
  // Every old value is read before the first write, so a failed read changes no entry, and a key
  // listed twice still gets its original value back.
  std::vector<std::optional<SecretText>> old_values;
  for (const SecretItem& item : items) {
    auto old_value = get(item.key);
    if (!old_value) return fail(old_value);
    old_values.push_back(std::move(*old_value));
  }

  // If the second of three writes fails, the first two entries are restored and the third was
  // never touched. An entry that did not exist before is removed. Failures while undoing are
  // dropped, and the caller gets the error of the write.
  for (std::size_t next = 0; next < items.size(); ++next) {
    const auto written = set(items[next].key, items[next].value);
    if (written) continue;
    // The failed write is undone too, since it may have got half-way.
    for (std::size_t undo = 0; undo <= next; ++undo) {
      const SecretKey& key = items[undo].key;
      const std::optional<SecretText>& old_value = old_values[undo];
      std::ignore = old_value ? set(key, *old_value) : remove(key);
    }
    return written;
  }
  return {};
}

SecretResult<> SecretStore::delete_many(const std::vector<SecretKey>& keys) {
  SecretResult<> outcome;
  for (const SecretKey& key : keys) {
    const auto removed = remove(key);
    // Later results are ignored once one has failed, but the loop goes on.
    if (outcome) outcome = removed;
  }
  return outcome;
}

SecretResult<std::optional<SecretText>> SystemSecretStore::read_entry(const SecretKey& key) {
  return read_credential({service_, key.entry_name()});
}

SecretResult<> SystemSecretStore::write_entry(const SecretKey& key, std::string_view value) {
  return write_credential({service_, key.entry_name()}, value);
}

SecretResult<> SystemSecretStore::remove_entry(const SecretKey& key) {
  return delete_credential({service_, key.entry_name()});
}

}  // namespace brisal_connector_core
