// A request that has passed the gates, and the ways to get at its body.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/secret.hpp"
#include "base/task.hpp"
#include "e2e/envelope.hpp"
#include "gateway/auth.hpp"
#include "gateway/error.hpp"
#include "gateway/request_log.hpp"
#include "gateway/state.hpp"
#include "http/server.hpp"

namespace brisal_connector_core {

/// What a route is given.
struct SiteRequest {
  GatewayState& state;
  IncomingRequest& http;
  AuthContext auth;
  /// Filled by a chat that is answered in one reply, for the request's line.
  std::optional<UnaryChatFields>& unary_chat;
};

using RouteResult = GatewayResult<HttpReply>;

[[nodiscard]] bool is_e2e_request(const HttpHeaders& headers);

Task<GatewayResult<SecretText>> read_request_body(const SiteRequest& request,
                                                  std::size_t max_bytes);

/// Reads the body as an envelope sealed for the request's path, and lets it through only once.
Task<GatewayResult<OpenedRequest>> open_request_envelope(const SiteRequest& request,
                                                         std::size_t max_bytes);

}  // namespace brisal_connector_core
