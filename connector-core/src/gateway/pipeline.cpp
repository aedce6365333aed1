/*
 * Takes each request from the server through a fixed order of checks: route lookup, host, origin,
 * endpoint, token, rate limit, pause, and then the route's handler. Failures on the way travel as
 * GatewayError and become replies in handle_gateway_request, which also chooses the log entry:
 * turned away before authentication, refused by the rate limit, or served. The handlers share one
 * GatewayState, which must outlive the server, since the listening callback holds a reference to
 * it.
 */
#include "gateway/pipeline.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "base/log.hpp"
#include "base/text.hpp"
#include "gateway/chat.hpp"
#include "gateway/images.hpp"
#include "gateway/replies.hpp"
#include "gateway/routes.hpp"

namespace brisal_connector_core {
namespace {

using enum GatewayErrorCode;

/// The pause closes the routes to Ollama; the image service answers it in its own way.
enum class Serves { Connector, Ollama, Images };

struct Route {
  std::string_view method;
  std::string_view path;
  std::string_view log_name;
  Serves serves;
  Task<RouteResult> (*handle)(const SiteRequest&);
};

// A path can have one row only: match_route stops at the first row with the path and compares the
// method afterwards, so a second row for another method would not be reached.
constexpr auto routes = std::to_array<Route>({
    {"GET", "/brisal/v1/ping", "ping", Serves::Connector, handle_ping},
    {"GET", "/brisal/v1/status", "status", Serves::Connector, handle_status},
    {"GET", "/api/version", "version", Serves::Ollama, handle_version},
    {"GET", "/api/tags", "tags", Serves::Ollama, handle_tags},
    {"POST", "/api/show", "show", Serves::Ollama, handle_show},
    {"POST", "/api/chat", "chat", Serves::Ollama, handle_chat},
    {"POST", "/image-jobs/v1/command", "image_command", Serves::Images, handle_images},
});

// Null stands for an unknown path, a wrong method, or a query on the image route. pass_gates turns
// all three into the same 404.
const Route* match_route(const RequestHead& head) {
  const auto* route = std::ranges::find(routes, head.path, &Route::path);
  if (route == routes.end() || route->method != head.method) return nullptr;
  return route->serves == Serves::Images && head.has_query ? nullptr : route;
}

/// Keeps out web pages that make a name of their own resolve to the loopback address.
bool is_allowed_host(const GatewayState& state, const RequestHead& head) {
  // The port is part of the comparison: bound to 41000, "localhost:41000" passes and "localhost"
  // does not.
  const std::string host = ascii_lower(trim_ascii(head.authority));
  const std::string port = ":" + std::to_string(state.bound_port);
  for (const char* loopback : {"127.0.0.1", "localhost", "[::1]"}) {
    if (host == loopback + port) return true;
  }
  // The request's host was lowered above but tunnel_host is compared as stored, so it has to be in
  // lower case already.
  return state.tunnel_host && !host.empty() &&
         (host == *state.tunnel_host || host == *state.tunnel_host + ":443");
}

/// Judges the head alone, so that no stranger can make the gateway read a body. Whoever passes
/// holds a token that the gateway accepts.
GatewayResult<AuthContext> pass_gates(GatewayState& state, IncomingRequest& request,
                                      const Route* route) {
  const RequestHead& head = request.head();
  const HttpHeaders& headers = head.headers;
  if (!is_allowed_host(state, head)) return fail(HostNotAllowed);
  if (headers.find("origin")) return fail(OriginNotAllowed);
  // While the image store is not filled, its route looks as if it did not exist.
  if (!route || (route->serves == Serves::Images && !state.image_store.is_filled())) {
    return fail(EndpointNotAllowed);
  }
  auto [context, known] = state.auth.authenticate(headers);
  // From now on no crowd of strangers can have the connection closed to make room for theirs.
  if (known) request.mark_caller_known();
  return std::move(context);
}

Task<RouteResult> dispatch(const Route& route, SiteRequest request) {
  // Checked after authentication and the rate limit, so a stranger does not learn of the pause,
  // and a request refused here has still used up a place in the window.
  if (route.serves == Serves::Ollama && request.state.paused) co_return fail(ConnectorPaused);
  co_return co_await route.handle(request);
}

Task<HttpReply> handle_gateway_request(GatewayState& state, IncomingRequest& request) {
  const Instant start = now();
  const RequestHead& head = request.head();
  const Route* route = match_route(head);

  HttpReply reply;
  auto auth = pass_gates(state, request, route);
  if (!auth) {
    reply = gateway_error_reply(auth.error(), head.path);
    state.request_log.record_turned_away(route ? route->log_name : "not_allowed", reply.status,
                                         start);
  } else if (const auto room = state.rate.admit(state.clock.now()); !room) {
    reply = gateway_error_reply(GatewayError::rate_limited(room.error()), head.path);
    state.request_log.record_site_refusal(route->log_name, reply.status, start);
  } else {
    // Lives in this frame because SiteRequest refers to it. It stays empty unless a unary chat
    // fills it.
    std::optional<UnaryChatFields> unary_chat;
    auto result = co_await dispatch(*route, {state, request, std::move(*auth), unary_chat});
    reply = result ? std::move(*result) : gateway_error_reply(result.error(), head.path);
    RequestLog::record(route->log_name, reply.status, start, std::move(unary_chat));
  }
  co_return reply;
}

}  // namespace

Result<HttpServer, std::error_code> start_gateway(GatewayState& state, std::uint16_t port) {
  auto server = HttpServer::listen(
      port, [&state](IncomingRequest& request) { return handle_gateway_request(state, request); },
      {}, security_headers());
  if (server) {
    // Read back from the server because port 0 leaves the choice to the system. is_allowed_host
    // needs the real number.
    state.bound_port = server->port();
    log_info("brisal_connector_core::gateway", "gateway started", {{"port", state.bound_port}});
  }
  return server;
}

}  // namespace brisal_connector_core
