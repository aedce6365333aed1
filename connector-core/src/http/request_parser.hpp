// Turns the bytes of one HTTP/1 request into its head and its body. Private to this room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/result.hpp"
#include "base/secret.hpp"
#include "http/server.hpp"

namespace brisal_connector_core {

inline constexpr std::size_t max_head_bytes = std::size_t{64} * 1024;
/// Far more than any peer sends; it bounds what one head of tiny fields can make us allocate.
inline constexpr std::size_t max_head_fields = 100;

enum class ParseError { Malformed, HeadTooLarge };

class RequestParser {
 public:
  RequestParser();
  ~RequestParser();

  /// Takes one step: the head, or a piece of the body. Gives how many bytes it used, which is 0
  /// when it needs more of them.
  Result<std::size_t, ParseError> feed(std::string_view bytes);

  [[nodiscard]] bool has_head() const;
  [[nodiscard]] bool is_done() const;

  [[nodiscard]] const RequestHead& head() const;
  [[nodiscard]] bool is_http_1_0() const;
  [[nodiscard]] bool keep_alive() const;
  [[nodiscard]] std::optional<std::uint64_t> declared_length() const;
  /// What has been fed of the body so far.
  [[nodiscard]] SecretText& body();

 private:
  class Collector;
  std::unique_ptr<Collector> collector_;
};

/// The reason phrase of a status.
[[nodiscard]] std::string_view reason_phrase(std::uint16_t status);

}  // namespace brisal_connector_core
