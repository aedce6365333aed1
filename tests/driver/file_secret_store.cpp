/*
 * Keeps secrets in one JSON file, from entry names to values. Nothing stays in memory between
 * calls: each operation reads the file anew, and a change writes all entries back. The public
 * methods hold the mutex throughout, from reading to writing, so two threads can't undo each
 * other's edits; read itself takes no lock and relies on its callers.
 */
#include "file_secret_store.hpp"

#include "base/record.hpp"
#include "platform/files.hpp"

namespace brisal_ai_connector {
namespace {

constexpr std::uint64_t max_file_bytes = 1 << 20;

}  // namespace

SecretResult<std::optional<SecretText>> FileSecretStore::read_entry(const SecretKey& key) {
  const Mutex::Lock lock(mutex_);
  const auto entries = read();
  if (!entries) return fail(entries);
  const auto entry = entries->find(key.entry_name());
  return entry == entries->end() ? std::nullopt : std::optional<SecretText>(entry->second);
}

SecretResult<> FileSecretStore::write_entry(const SecretKey& key, std::string_view value) {
  return rewrite([&](Entries& entries) { entries[key.entry_name()] = value; });
}

SecretResult<> FileSecretStore::remove_entry(const SecretKey& key) {
  // Removing an entry that isn't there succeeds too.
  return rewrite([&](Entries& entries) { entries.erase(key.entry_name()); });
}

SecretResult<FileSecretStore::Entries> FileSecretStore::read() const {
  const auto text = read_capped(path_, max_file_bytes);
  // A missing file is an empty store, so the first write can create it. Other failures must stay
  // errors, or rewrite would replace unreadable entries with a nearly empty file.
  if (!text && is_not_found(text.error())) return Entries();
  auto entries = text ? decode_json<Entries>(*text) : std::nullopt;
  if (!entries) return fail(SecretStoreError::PlatformFailure);
  return std::move(*entries);
}

SecretResult<> FileSecretStore::rewrite(const std::function<void(Entries&)>& edit) {
  const Mutex::Lock lock(mutex_);
  auto entries = read();
  if (!entries) return fail(entries);
  edit(*entries);
  if (!write_file_atomically(path_, encode_json(*entries, JsonStyle::Pretty))) {
    return fail(SecretStoreError::PlatformFailure);
  }
  return {};
}

}  // namespace brisal_ai_connector
