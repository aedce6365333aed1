// The rules for a tunnel of the user's own: its host name and its token.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "base/url.hpp"
#include "endpoint/policy.hpp"

namespace brisal_connector_core {

enum class CustomTunnelError {
  InvalidHostname,
  ReservedHostname,
  InvalidToken,
  AlreadyPaired,
  SecretStoreFailed,
};

[[nodiscard]] std::string_view custom_tunnel_error_code(CustomTunnelError error);
[[nodiscard]] std::string_view custom_tunnel_error_message(CustomTunnelError error);

struct CheckedHostname {
  std::string name;
  Url endpoint_url;
};

/// Forgives what comes along when an address is pasted: blanks, the scheme, a trailing slash.
[[nodiscard]] std::string normalize_custom_hostname(std::string_view entered);
[[nodiscard]] Result<CheckedHostname, CustomTunnelError> check_custom_hostname(
    std::string_view normalized, const PolicyContext& context);

/// Gives the id of the tunnel that the token opens.
[[nodiscard]] Result<std::string, CustomTunnelError> check_custom_tunnel_token(
    std::string_view entered);

}  // namespace brisal_connector_core
