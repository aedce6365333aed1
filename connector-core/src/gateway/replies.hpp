// The forms of the gateway's replies.
#pragma once

#include <cstdint>

#include "base/json.hpp"
#include "e2e/envelope.hpp"
#include "http/server.hpp"

namespace brisal_connector_core {

[[nodiscard]] HttpReply json_response(const Json& value);
/// The envelope alone, which is how a chat is answered.
[[nodiscard]] HttpReply envelope_response(const E2eReplyContext& context, std::uint16_t status,
                                          const Json& value);
/// The envelope, announced by the header `Brisal-E2E`.
[[nodiscard]] HttpReply seal_json_response(const E2eReplyContext& context, std::uint16_t status,
                                           const Json& value);
/// The head of a streamed chat reply.
[[nodiscard]] HttpReply stream_response(bool sealed);

/// Every reply carries them: the gateway's server puts them after the fields of each.
[[nodiscard]] const HttpHeaders& security_headers();

}  // namespace brisal_connector_core
