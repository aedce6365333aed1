// The gateway's server, and the gates that every request passes before a route sees it.
#pragma once

#include <cstdint>
#include <system_error>

#include "base/result.hpp"
#include "gateway/state.hpp"
#include "http/server.hpp"

namespace brisal_connector_core {

/// Serves on the loopback address until the server is shut down. Port 0 lets the system choose.
[[nodiscard]] Result<HttpServer, std::error_code> start_gateway(GatewayState& state,
                                                                std::uint16_t port);

}  // namespace brisal_connector_core
