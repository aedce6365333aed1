// What carries one request of an `HttpExchange`: libcurl, or a loopback connection of our own.
// Private to this room.
#pragma once

#include <cstddef>
#include <string_view>

#include "http/client.hpp"

namespace brisal_connector_core {

/// Once this much of a body waits for its reader, the server is held back.
inline constexpr std::size_t max_unread_bytes = std::size_t{64} * 1024;

class HttpExchange::Transfer {
 public:
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  /// Abandons the request, and closes its connection unless the reply has been read in full.
  virtual ~Transfer() = default;

  virtual Task<Result<HttpResponseHead, HttpError>> head() = 0;
  virtual Task<Result<std::string_view, HttpError>> read_some() = 0;
  [[nodiscard]] virtual bool began_sending() const = 0;
};

}  // namespace brisal_connector_core
