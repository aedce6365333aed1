// Where every secret of the connector lives, and the names that it goes by.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/guarded.hpp"
#include "base/result.hpp"
#include "base/secret.hpp"
#include "platform/credentials.hpp"
#include "redaction/held_secrets.hpp"

namespace brisal_connector_core {

/// Names one entry. A site's entries are named after its `host_key`.
class SecretKey {
 public:
  static SecretKey identity_ed25519() { return SecretKey("identity:ed25519"); }
  static SecretKey identity_x25519() { return SecretKey("identity:x25519"); }
  static SecretKey tunnel_token() { return SecretKey("tunnel:token"); }
  static SecretKey custom_tunnel_token() { return SecretKey("tunnel:custom_token"); }
  static SecretKey site_connector_token(const std::string& host_key) {
    return SecretKey("site:" + host_key + ":connector_token");
  }
  /// A record whose keys the gateway holds, not a secret in itself.
  static SecretKey site_gateway_auth(const std::string& host_key) {
    return SecretKey("site:" + host_key + ":gateway_auth", Content::Record);
  }
  /// The connector token that a rotation replaced, which the site accepts until it commits the
  /// new one.
  static SecretKey site_replaced_connector_token(const std::string& host_key) {
    return SecretKey("site:" + host_key + ":replaced_connector_token");
  }
  /// The two that a pairing stores.
  static std::vector<SecretKey> site_entries(const std::string& host_key) {
    return {site_connector_token(host_key), site_gateway_auth(host_key)};
  }

  [[nodiscard]] const std::string& entry_name() const { return entry_name_; }
  /// Whether the whole value is a secret, which the store holds while it passes through.
  [[nodiscard]] bool is_secret_itself() const { return content_ == Content::Secret; }
  bool operator==(const SecretKey&) const = default;

 private:
  enum class Content { Secret, Record };

  explicit SecretKey(std::string entry_name, Content content = Content::Secret)
      : entry_name_(std::move(entry_name)), content_(content) {}

  std::string entry_name_;
  Content content_;
};

struct SecretItem {
  SecretKey key;
  SecretText value;
};

template <class T = void>
using SecretResult = Result<T, SecretStoreError>;

/// Every operation blocks, and may run on several threads at once: call it through `offload`.
/// Each secret that is read or written is held (see held_secrets.hpp) until its entry is removed
/// or the store goes.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  /// Told at each start of every entry that the configuration can refer to. Only a store with a
  /// vault of its own has anything to do here.
  virtual SecretResult<> prepare_entries(const std::vector<SecretKey>& entries, bool vault_pending);
  [[nodiscard]] virtual bool uses_vault() const { return false; }

  /// Holds every secret among the entries that the store keeps, from the first moment of a start:
  /// a peer may echo one back long before the connector reads it. An entry that cannot be read is
  /// left to the reads that need it, which say why.
  void hold_entries(const std::vector<SecretKey>& entries);

  /// Nothing when there is no such entry.
  SecretResult<std::optional<SecretText>> get(const SecretKey& key);
  SecretResult<> set(const SecretKey& key, std::string_view value);
  /// A missing entry counts as removed.
  SecretResult<> remove(const SecretKey& key);

  /// Writes in list order. When a write fails, the entries get their old state back.
  SecretResult<> set_many(const std::vector<SecretItem>& items);
  /// Tries every entry, and gives the first failure.
  SecretResult<> delete_many(const std::vector<SecretKey>& keys);

 protected:
  virtual SecretResult<std::optional<SecretText>> read_entry(const SecretKey& key) = 0;
  virtual SecretResult<> write_entry(const SecretKey& key, std::string_view value) = 0;
  virtual SecretResult<> remove_entry(const SecretKey& key) = 0;

 private:
  void hold(const SecretKey& key, std::optional<std::string_view> value);

  Guarded<std::map<std::string, HeldSecret, std::less<>>> held_;
};

/// The user's credential storage: the Credential Manager, or on Linux the Secret Service.
class SystemSecretStore final : public SecretStore {
 public:
  /// `service` is the application's identifier.
  explicit SystemSecretStore(std::string service) : service_(std::move(service)) {}

 private:
  SecretResult<std::optional<SecretText>> read_entry(const SecretKey& key) override;
  SecretResult<> write_entry(const SecretKey& key, std::string_view value) override;
  SecretResult<> remove_entry(const SecretKey& key) override;

  std::string service_;
};

}  // namespace brisal_connector_core
