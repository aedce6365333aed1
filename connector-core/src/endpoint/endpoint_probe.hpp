// Finds out whether a public endpoint really leads to a connector's gateway.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/task.hpp"
#include "base/url.hpp"
#include "http/client.hpp"

namespace brisal_connector_core {

class EndpointVerifier {
 public:
  virtual ~EndpointVerifier() = default;
  /// Every ping bears `pass`, by which the gateway tells this check from a stranger's request.
  virtual Task<bool> verify(const Url& endpoint, const HttpHeader& pass) = 0;
};

/// Addressed by its number, so that reaching it takes no look-up.
inline constexpr std::string_view public_resolver = "https://1.1.1.1/dns-query";

/// This computer's resolver may deny a fresh name for minutes, so after a failed ping the probe
/// asks a public one and pings the addresses that it names. Made on the event loop.
class EndpointProbe final : public EndpointVerifier {
 public:
  explicit EndpointProbe(std::string_view resolver = public_resolver);

  Task<bool> verify(const Url& endpoint, const HttpHeader& pass) override;
  /// The host's globally routable IPv4 addresses; none on any failure.
  Task<std::vector<std::string>> resolve_via_doh(const std::string& host) const;

 private:
  std::string resolver_;
  HttpClient http_;
};

[[nodiscard]] HttpRequest ping_request(const Url& endpoint, const HttpHeader& pass);
/// Only the gateway's own refusal of a stranger counts: any server can answer with a success.
Task<bool> ping_endpoint(const HttpClient& http, HttpRequest ping);

}  // namespace brisal_connector_core
