/*
 * Answers an image command that arrives sealed: checks the content type, opens the envelope, then
 * runs the command. What fails before the envelope is open goes back as a plain gateway error,
 * because there is no reply context to seal it with. From then on results and image errors alike
 * are sealed.
 */
#include "gateway/images.hpp"

#include <algorithm>

#include "gateway/replies.hpp"
#include "image_jobs/service/handler.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_envelope_bytes = std::size_t{384} * 1024;
constexpr std::size_t max_command_bytes = std::size_t{256} * 1024;

// Authenticates the same headers again, so that a token or key withdrawn since the request came in
// is noticed. The key that sealed the request must still belong to the same site.
bool credentials_still_valid(const SiteRequest& request, std::string_view key_id) {
  const auto auth = request.state.auth.authenticate_request(request.http.head().headers);
  return auth && auth->site_id == request.auth.site_id &&
         std::ranges::any_of(auth->e2e_keys,
                             [&](const KeyBytes& key) { return e2e_key_id(key) == key_id; });
}

Task<ImageResult<Json>> run_command(const SiteRequest& request, const OpenedRequest& opened) {
  if (opened.plaintext.size() > max_command_bytes) co_return fail(ImageErrorCode::InputInvalid);
  GatewayState& state = request.state;
  // The callbacks refer to request and opened, which outlive them because handle_images awaits
  // this task.
  const ImageCaller caller{
      .connector_id = state.connector_id,
      .site_id = request.auth.site_id,
      .credentials_still_valid = [&] { return credentials_still_valid(request, opened.reply.kid); },
      .paused = [&] { return state.paused; },
      .clock = state.clock};
  co_return co_await handle_image_command(state.image_store, caller, opened.plaintext);
}

}  // namespace

Task<RouteResult> handle_images(const SiteRequest& request) {
  if (!is_e2e_request(request.http.head().headers)) co_return fail(GatewayErrorCode::E2eRequired);
  const auto opened = co_await open_request_envelope(request, max_envelope_bytes);
  if (!opened) co_return fail(opened);

  const auto reply = co_await run_command(request, *opened);
  if (reply) co_return seal_json_response(opened->reply, 200, *reply);
  co_return seal_json_response(opened->reply, image_error_status(reply.error()),
                               image_error_body(reply.error()));
}

}  // namespace brisal_connector_core
