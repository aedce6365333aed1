#include "image_jobs/comfy/address.hpp"

#include <cstdint>
#include <utility>

namespace brisal_connector_core {
namespace {

constexpr std::uint16_t ollama_port = 11434;

bool is_backend_url(const Url& url) {
  // No name is allowed, not even "localhost": what it resolves to is not in our hands.
  const bool local = url.host() == "127.0.0.1" || url.host() == "[::1]";
  const std::uint16_t port = url.port().value_or(0);
  return url.scheme() == "http" && local && port != 0 && port != ollama_port &&
         !url.has_credentials() && url.path() == "/" && !url.query() && !url.fragment();
}

}  // namespace

ImageResult<Url> check_backend_url(std::string_view endpoint) {
  auto url = Url::parse(endpoint);
  if (!url || !is_backend_url(*url)) return fail(ImageErrorCode::InputInvalid);
  return std::move(*url);
}

}  // namespace brisal_connector_core
