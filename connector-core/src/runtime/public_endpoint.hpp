// The way from the internet to the gateway: its tunnel, and the proof that it leads here.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/task_group.hpp"
#include "config/site_config.hpp"
#include "endpoint/endpoint_probe.hpp"
#include "endpoint/provisioning.hpp"
#include "endpoint/tunnel_slot.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

class PublicEndpoint {
 public:
  explicit PublicEndpoint(ConnectorRuntime& runtime);

  [[nodiscard]] const TunnelStatus& tunnel_status() const { return tunnel_.status(); }
  /// The host of the configured tunnel.
  [[nodiscard]] std::optional<std::string> host() const;
  /// Where the site is to reach the gateway, once that is known to work, and while the tunnel is
  /// connected.
  [[nodiscard]] std::optional<std::string> url_for(const SiteConfig& site) const;
  /// What the status names beside the tunnel's state: the tunnel client's error, or that the
  /// connected tunnel has not yet been seen to lead to this gateway.
  [[nodiscard]] std::optional<std::string> fault() const;
  /// Why the site cannot be told `url_for` yet; nothing once it can.
  [[nodiscard]] std::optional<std::string> unreachable_reason(const SiteConfig& site) const;
  [[nodiscard]] ProvisioningClient provisioning_client(Url service) const;

  /// Brings up the endpoint of a stored pairing, in the background.
  void resume();
  /// Brings up the endpoint of a pairing that was just saved. Hold the connection lock.
  Task<> open();
  /// Takes it down, and makes the gateway forget its host. Hold the connection lock.
  Task<> close();

  /// Asks only while the tunnel is connected, and never twice about the same address while it
  /// stays so.
  Task<bool> verify_endpoint();
  Task<> retry_endpoint_verification();

  /// No tunnel is started after this.
  void forbid_starts() { stopping_ = true; }
  Task<> stop();

 private:
  Task<> supervise_origin();
  Task<bool> update_origin(const Url& service) const;
  [[nodiscard]] std::optional<Url> trusted_service() const;
  Task<> start_tunnel();

  ConnectorRuntime& runtime_;
  std::shared_ptr<EndpointVerifier> verifier_;
  std::optional<std::string> verified_url_;
  bool stopping_ = false;
  TunnelSlot tunnel_;
  TaskGroup origin_supervisor_;
};

}  // namespace brisal_connector_core
