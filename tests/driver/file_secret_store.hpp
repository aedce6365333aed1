// The driver's secret store: a JSON object in a file, which tests read, seed and damage.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "base/thread_sync.hpp"
#include "config/secret_store.hpp"
#include "platform/paths.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

class FileSecretStore final : public SecretStore {
 public:
  explicit FileSecretStore(Path path) : path_(std::move(path)) {}

 private:
  SecretResult<std::optional<SecretText>> read_entry(const SecretKey& key) override;
  SecretResult<> write_entry(const SecretKey& key, std::string_view value) override;
  SecretResult<> remove_entry(const SecretKey& key) override;

  using Entries = std::map<std::string, std::string>;

  [[nodiscard]] SecretResult<Entries> read() const;
  SecretResult<> rewrite(const std::function<void(Entries&)>& edit);

  Path path_;
  Mutex mutex_;
};

}  // namespace brisal_ai_connector
