/*
 * Builds the HTTP client and the requests for the remote JSON services: the server's scheme
 * decides the client's transport policy, and the request builder adds common headers, an optional
 * proof and a time limit.
 */
#include "endpoint/remote_api.hpp"

#include <fmt/format.h>

#include "base/build_settings.hpp"

namespace brisal_connector_core {
namespace {

constexpr Duration connect_timeout = 10s;
constexpr Duration request_timeout = 30s;

}  // namespace

std::string user_agent() { return fmt::format("BrisalAILocalConnector/{}", connector_version); }

HttpClient build_remote_client(const Url& server, int max_redirects) {
  // Anything but plain http counts as secure, so an http address drops the system proxy and the
  // HTTPS-only rule together, never one without the other.
  const bool secure = server.scheme() != "http";
  return HttpClient({.connect_timeout = connect_timeout,
                     .use_system_proxy = secure,
                     .https_only = secure,
                     .max_redirects = max_redirects,
                     .redirects_keep_origin = true});
}

HttpRequest remote_request(std::string_view method, const Url& url, SecretText body,
                           std::optional<HttpHeader> proof) {
  HttpHeaders headers{{"Brisal-Connector-Protocol", std::to_string(protocol_version)}};
  // Without a proof the request goes out with the common headers alone.
  if (proof) headers.add(proof->name, std::move(proof->value));
  headers.add("Accept", "application/json");
  headers.add("Content-Type", "application/json");
  headers.add("User-Agent", user_agent());
  return {.method = std::string(method),
          .url = url.text(),
          .headers = std::move(headers),
          .body = std::move(body),
          .timeout = request_timeout};
}

}  // namespace brisal_connector_core
