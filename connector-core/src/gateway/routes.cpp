/*
 * Answers the informing routes from the shared `GatewayState` that each request refers to. Ping
 * and status reply from memory, while version, tags and show wait for Ollama. Replies of tags and
 * show are cut down to fixed lists of members by `only_members`. A failure that means Ollama
 * cannot be reached goes through `mark_ollama_down`, which records it for later requests and gives
 * the error code.
 */
#include "gateway/routes.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "base/build_settings.hpp"
#include "base/event_loop.hpp"
#include "gateway/replies.hpp"
#include "gateway/validate.hpp"

namespace brisal_connector_core {
namespace {

using enum GatewayErrorCode;

// What is left out includes the model file, which names paths on this PC.
constexpr auto forwarded_tag_keys =
    std::to_array<std::string_view>({"name", "model", "size", "digest", "details", "modified_at"});
constexpr auto forwarded_show_keys = std::to_array<std::string_view>(
    {"details", "template", "model_info", "parameters", "modified_at", "capabilities"});

// Keeps the order of `value`, not that of `keys`. A key that is missing is simply left out, and
// anything but an object gives an empty one.
JsonObject only_members(const Json& value, std::span<const std::string_view> keys) {
  JsonObject kept;
  if (!value.is_object()) return kept;
  for (const auto& member : value.get_object()) {
    if (std::ranges::count(keys, std::string_view(member.key())) > 0) kept.insert(member);
  }
  return kept;
}

}  // namespace

Task<RouteResult> handle_ping(const SiteRequest& request) {
  co_return json_response(JsonObject{{"ok", true},
                                     {"status", request.state.paused ? "paused" : "online"},
                                     {"connector_id", request.state.connector_id},
                                     {"protocol_version", protocol_version},
                                     {"connector_version", connector_version}});
}

Task<RouteResult> handle_status(const SiteRequest& request) {
  // A copy, so that `load` is fresh in each reply and never enters the shared status.
  JsonObject status = request.state.status;
  status["load"] = to_json(request.state.guard.snapshot());
  co_return json_response(std::move(status));
}

Task<RouteResult> handle_version(const SiteRequest& request) {
  const auto version = co_await request.state.ollama.version();
  if (!version) co_return fail(request.state.mark_ollama_down());
  co_return json_response(JsonObject{{"version", *version}});
}

Task<RouteResult> handle_tags(const SiteRequest& request) {
  GatewayState& state = request.state;
  const auto listing = co_await state.ollama.list_models_raw();
  if (!listing) {
    // Only an error with status 0 marks Ollama down; with any other status the reachability stays
    // as it was.
    co_return fail(listing.error().status == 0 ? state.mark_ollama_down() : UpstreamError);
  }
  JsonObject reply;
  // Made before the listing is read, so the reply has a `models` array even when nothing is
  // offered. The reference points into `reply`, so add no other member while it is in use.
  JsonArray& offered = reply["models"].emplace_array();
  if (const JsonArray* listed = json_array(json_member(*listing, "models"))) {
    for (const Json& model : *listed) {
      const auto name = json_text(json_member(model, "name"));
      if (name && !state.model_cache.is_disabled(*name)) {
        offered.push_back(only_members(model, forwarded_tag_keys));
      }
    }
  }
  co_return json_response(std::move(reply));
}

Task<RouteResult> handle_show(const SiteRequest& request) {
  GatewayState& state = request.state;
  const auto body = co_await read_request_body(request, state.limits.max_body_bytes);
  if (!body) co_return fail(body);
  const auto name =
      co_await offload_if_large(body->size(), [&] { return parse_show_request(*body); });
  if (!name) co_return fail(name);
  // Asked first, so that Ollama gets no question about a model the cache does not find.
  if (!co_await state.model_cache.find_or_refresh(*name)) co_return fail(ModelNotAvailable);

  // The name goes out as the site sent it; only comparisons use the normalised form.
  const auto details = co_await state.ollama.show(*name);
  if (details) co_return json_response(only_members(*details, forwarded_show_keys));
  switch (details.error().kind) {
    case OllamaError::Kind::Unavailable: co_return fail(state.mark_ollama_down());
    case OllamaError::Kind::ModelNotFound: co_return fail(ModelNotAvailable);
    default: co_return fail(UpstreamError);
  }
}

}  // namespace brisal_connector_core
