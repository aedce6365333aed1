// What the two JSON services on the internet, provisioning and the site, have in common.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/record.hpp"
#include "base/url.hpp"
#include "http/client.hpp"

namespace brisal_connector_core {

inline constexpr std::size_t max_remote_reply_bytes = std::size_t{256} * 1024;
inline constexpr std::size_t max_error_code_chars = 64;

struct ErrorBody {
  std::string code;
  std::string message;
  std::optional<std::uint64_t> retry_after;
  static constexpr RecordRules rules{.defaulted = "message"};
};
BOOST_DESCRIBE_STRUCT(ErrorBody, (), (code, message, retry_after))

struct ErrorEnvelope {
  ErrorBody error;
};
BOOST_DESCRIBE_STRUCT(ErrorEnvelope, (), (error))

[[nodiscard]] std::string user_agent();

/// Keeps to HTTPS and the system's proxy, unless `server` is a development host on plain HTTP.
/// No redirect leads it to another origin.
[[nodiscard]] HttpClient build_remote_client(const Url& server, int max_redirects);

/// `proof` says who is asking: a signature or a token.
[[nodiscard]] HttpRequest remote_request(std::string_view method, const Url& url, SecretText body,
                                         std::optional<HttpHeader> proof);

}  // namespace brisal_connector_core
