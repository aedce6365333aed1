// Why the gateway refuses a request, and the reply that says so.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "base/enum_names.hpp"
#include "base/result.hpp"
#include "http/server.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(GatewayErrorCode, HostNotAllowed, OriginNotAllowed, EndpointNotAllowed,
                        Unauthorized, RateLimited, ConnectorPaused, PayloadTooLarge, RequestTimeout,
                        InvalidRequest, ModelNotAvailable, CapacityBusy, OllamaUnavailable,
                        UpstreamTimeout, UpstreamError, IncompleteResponse, E2eRequired, E2eInvalid)

struct GatewayError {
  GatewayError(GatewayErrorCode plain);
  [[nodiscard]] static GatewayError invalid_request(std::string message);
  /// The delay is rounded down to whole seconds, and is at least one.
  [[nodiscard]] static GatewayError rate_limited(Duration delay);

  GatewayErrorCode code;
  std::string message;
  std::optional<std::chrono::seconds> retry_after;
};

template <class T = void>
using GatewayResult = Result<T, GatewayError>;

/// The German sentence that goes with a code.
[[nodiscard]] std::string_view gateway_error_message(GatewayErrorCode code);

/// The connector's own paths get a structured body; all others the form that Ollama uses.
[[nodiscard]] HttpReply gateway_error_reply(const GatewayError& error, std::string_view path);

/// The headers by which a site recognises the error without reading the body.
void add_error_headers(HttpReply& reply, const GatewayError& error);

}  // namespace brisal_connector_core
