// A secret store in memory, which a test can make fail or hold up.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/guarded.hpp"
#include "config/secret_store.hpp"

namespace brisal_connector_core {

class MemorySecretStore final : public SecretStore {
 public:
  enum class Operation { Get, Set, Remove };
  using Entries = std::map<std::string, std::string>;
  /// Runs before each operation, on its thread, and may block. An error that it gives is the
  /// operation's result.
  using Hook = std::function<SecretResult<>(Operation, const SecretKey&)>;

  [[nodiscard]] Entries entries() { return *entries_.lock(); }

  void before_each(Hook hook) { *hook_.lock() = std::move(hook); }

  /// Makes an operation fail from now on, for one entry or for all. It replaces the hook.
  void refuse(Operation refused, std::optional<SecretKey> only = std::nullopt,
              SecretStoreError error = SecretStoreError::PlatformFailure) {
    before_each([=](Operation operation, const SecretKey& key) -> SecretResult<> {
      if (operation == refused && only.value_or(key) == key) return fail(error);
      return {};
    });
  }

  void refuse_nothing() { before_each(nullptr); }

 private:
  SecretResult<std::optional<SecretText>> read_entry(const SecretKey& key) override {
    if (const auto allowed = consult_hook(Operation::Get, key); !allowed) return fail(allowed);
    const auto entries = entries_.lock();
    const auto entry = entries->find(key.entry_name());
    if (entry == entries->end()) return std::nullopt;
    return SecretText(entry->second);
  }

  SecretResult<> write_entry(const SecretKey& key, std::string_view value) override {
    const auto allowed = consult_hook(Operation::Set, key);
    if (allowed) entries_.lock()->insert_or_assign(key.entry_name(), value);
    return allowed;
  }

  SecretResult<> remove_entry(const SecretKey& key) override {
    const auto allowed = consult_hook(Operation::Remove, key);
    if (allowed) entries_.lock()->erase(key.entry_name());
    return allowed;
  }

  SecretResult<> consult_hook(Operation operation, const SecretKey& key) {
    const Hook hook = *hook_.lock();
    return hook ? hook(operation, key) : SecretResult<>();
  }

  Guarded<Entries> entries_;
  Guarded<Hook> hook_;
};

}  // namespace brisal_connector_core
