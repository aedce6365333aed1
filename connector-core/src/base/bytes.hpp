// A read-only view of bytes, whichever container holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace brisal_connector_core {

// Lets one parameter type take strings, arrays and vectors of one-byte elements alike. It owns
// nothing, so the container must outlive the view.
class ByteView : public std::span<const std::uint8_t> {
 public:
  ByteView() = default;
  // Ends at the first zero byte, which is left out.
  ByteView(const char* text) : ByteView(std::string_view(text)) {}

  template <class Bytes>
    requires(std::is_class_v<Bytes> && sizeof(*std::declval<const Bytes&>().data()) == 1)
  ByteView(const Bytes& bytes)
      : span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

  [[nodiscard]] std::string_view text() const {
    return {reinterpret_cast<const char*>(data()), size()};
  }
};

}  // namespace brisal_connector_core
