/*
 * Gets a request's body, either as it came or out of its envelope. open_request_envelope reads
 * within a size and time limit, opens the envelope with the device key and the site's keys, and
 * then has the replay guard admit its id. A failure at any step ends the request with a gateway
 * error.
 */
#include "gateway/request.hpp"

#include <algorithm>
#include <utility>

#include "base/event_loop.hpp"
#include "base/text.hpp"
#include "base/wait.hpp"

namespace brisal_connector_core {

using enum GatewayErrorCode;

bool is_e2e_request(const HttpHeaders& headers) {
  const auto type = headers.find("content-type").value_or("");
  const auto is_visible = [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); };
  return std::ranges::all_of(type, is_visible) &&
         equals_ignoring_ascii_case(trim_ascii(type.substr(0, type.find(';'))), e2e_content_type);
}

Task<GatewayResult<SecretText>> read_request_body(const SiteRequest& request,
                                                  std::size_t max_bytes) {
  auto body =
      co_await with_timeout(request.state.timings.body_read, request.http.read_body(max_bytes));
  // The outer layer is empty when the time ran out, the inner one when the body could not be had
  // within max_bytes.
  if (!body) co_return fail(RequestTimeout);
  if (!*body) co_return fail(PayloadTooLarge);
  co_return std::move(**body);
}

Task<GatewayResult<OpenedRequest>> open_request_envelope(const SiteRequest& request,
                                                         std::size_t max_bytes) {
  GatewayState& state = request.state;
  const auto body = co_await read_request_body(request, max_bytes);
  if (!body) co_return fail(body);
  if (!state.e2e) co_return fail(E2eInvalid);

  // A copy, so that the key in use stays the same if state.e2e changes while the envelope is being
  // opened.
  const KeyPair device_key = *state.e2e;
  const EnvelopeRecipient recipient{device_key, state.connector_id, request.auth.e2e_keys,
                                    request.http.head().path};
  auto opened =
      co_await offload_if_large(body->size(), [&] { return open_envelope(*body, recipient); });
  if (!opened) {
    // Only a forged envelope counts as a failed authentication; other faults just refuse the
    // request.
    if (opened.error() == EnvelopeError::Forged) state.auth.record_auth_failure();
    co_return fail(opened.error() == EnvelopeError::TooLarge ? PayloadTooLarge : E2eInvalid);
  }
  // Back on the network thread, so that of equal envelopes opened side by side only one passes.
  const E2eReplyContext& sealed = opened->reply;
  // Comes after opening, so an envelope that does not open cannot use up an id.
  if (!state.replay.admit(sealed.kid, sealed.rid, opened->ts, state.auth.sealing_keys())) {
    co_return fail(E2eInvalid);
  }
  co_return std::move(*opened);
}

}  // namespace brisal_connector_core
