// A client of our own for one HTTP server on this machine, such as Ollama: plain HTTP/1.1 over a
// few kept connections, on the event loop. Such a server needs no TLS, proxy or redirect, and so
// none of the work that libcurl does for each request.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "base/clock.hpp"
#include "base/secret.hpp"
#include "http/client.hpp"

namespace brisal_connector_core {

class LoopbackPool;

/// Its texts are read by `start`, and need not outlive it.
struct LoopbackRequest {
  std::string_view method = "GET";
  /// The path, and perhaps a query, that follow the origin.
  std::string_view target;
  /// Sent with the body; a request without either carries no such field.
  std::string_view content_type = {};
  SecretText body = {};
  /// From the start until the body has been read.
  std::optional<Duration> timeout = {};
};

/// Made and used on the event loop. Copies share one pool of connections.
class LoopbackClient {
 public:
  /// "http://", a loopback address and perhaps a port. With any other origin, every request fails
  /// unsent.
  explicit LoopbackClient(std::string_view origin, Duration connect_timeout = 3s);

  /// A request is sent at most once: a kept connection that the server has closed is let go
  /// beforehand, and one that breaks off after the request has gone out fails it. Only a GET
  /// that got no byte of answer on a kept connection is sent once more, on a new one.
  [[nodiscard]] HttpExchange start(LoopbackRequest request) const;

 private:
  std::shared_ptr<LoopbackPool> pool_;
};

}  // namespace brisal_connector_core
