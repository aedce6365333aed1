// The client of the cloud service that gives a connector its public endpoint and tunnel token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/crypto.hpp"
#include "base/record.hpp"
#include "base/result.hpp"
#include "base/task.hpp"
#include "base/url.hpp"
#include "http/client.hpp"

namespace brisal_connector_core {

/// Who signs the requests.
struct ConnectorIdentity {
  std::string connector_id;
  /// The seed of the device's Ed25519 key.
  KeyBytes key;
};

struct SignedContent {
  std::string_view method;
  std::string_view path;
  std::int64_t timestamp = 0;
  std::string_view nonce;
  std::string_view body;
};

/// The value of the header "Brisal-Signature".
[[nodiscard]] std::string sign_provisioning_request(const ConnectorIdentity& identity,
                                                    const SignedContent& content);

struct ProvisioningError {
  enum class Kind { NotConfigured, Unreachable, Rejected, InvalidAnswer };

  Kind kind;
  /// What the service answered, when it rejected the request.
  std::string code = {};
  std::uint16_t status = 0;

  [[nodiscard]] std::string message() const;
  /// For the field `reason` of a log line; the service's own code goes into a field of its own.
  [[nodiscard]] std::string_view reason() const;
  bool operator==(const ProvisioningError&) const = default;
};

template <class T = void>
using ProvisioningResult = Result<T, ProvisioningError>;

struct TunnelCredential {
  std::string provider;
  std::string tunnel_id;
  SecretText token;
  static constexpr RecordRules rules{.defaulted = "tunnel_id"};
};
BOOST_DESCRIBE_STRUCT(TunnelCredential, (), (provider, tunnel_id, token))

struct ProvisionedTunnel {
  Url endpoint;
  TunnelCredential tunnel;
};

struct RemoteStatus {
  std::string state;
  std::uint32_t tunnel_connections = 0;
  std::string endpoint_url;
  static constexpr RecordRules rules{.defaulted = "tunnel_connections endpoint_url"};
};
BOOST_DESCRIBE_STRUCT(RemoteStatus, (), (state, tunnel_connections, endpoint_url))

/// Accepts HTTPS on the default port to a label of 26 base32 characters right below a zone.
[[nodiscard]] std::optional<Url> check_endpoint_url(std::string_view text,
                                                    const std::vector<std::string>& zone_suffixes);

/// Applies no policy to the service's address, and never repeats a request.
class ProvisioningClient {
 public:
  ProvisioningClient(ConnectorIdentity identity, Url service);

  Task<ProvisioningResult<ProvisionedTunnel>> provision_connector(
      const SecretText& ticket, std::uint16_t origin_port,
      const std::vector<std::string>& zone_suffixes) const;
  Task<ProvisioningResult<>> update_origin(std::uint16_t origin_port) const;
  Task<ProvisioningResult<TunnelCredential>> rotate_tunnel() const;
  Task<ProvisioningResult<>> confirm_rotation() const;
  /// A registration that the service no longer knows counts as deleted.
  Task<ProvisioningResult<>> delete_connector() const;
  Task<ProvisioningResult<RemoteStatus>> remote_status() const;

 private:
  /// The body of a successful reply.
  Task<ProvisioningResult<SecretText>> send_signed(std::string_view method, std::string path,
                                                   SecretText body = {}) const;
  [[nodiscard]] std::string own_path(std::string_view below = {}) const;

  ConnectorIdentity identity_;
  Url service_;
  HttpClient http_;
};

}  // namespace brisal_connector_core
