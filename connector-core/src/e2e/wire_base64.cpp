#include "e2e/wire_base64.hpp"

#include <array>
#include <cstdint>

namespace brisal_connector_core {
namespace {

constexpr std::string_view digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::uint8_t no_digit = 0xFF;

constexpr auto digit_values = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(no_digit);
  for (std::uint8_t value = 0; const char digit : digits) values[digit] = value++;
  return values;
}();

}  // namespace

void append_wire_base64(std::string& text, ByteView bytes) {
  const std::size_t start = text.size();
  text.resize(start + (4 * bytes.size() + 2) / 3);
  char* next = text.data() + start;
  std::uint32_t bits = 0;
  int count = 0;
  for (const std::uint8_t byte : bytes) {
    bits = bits << 8 | byte;
    for (count += 8; count >= 6; count -= 6) *next++ = digits[bits >> (count - 6) & 63];
  }
  if (count > 0) *next = digits[bits << (6 - count) & 63];
}

std::optional<std::string> from_wire_base64(std::string_view text) {
  std::string bytes(3 * text.size() / 4, '\0');
  char* next = bytes.data();
  std::uint32_t bits = 0;
  int count = 0;
  for (const std::uint8_t digit : ByteView(text)) {
    if (digit_values[digit] == no_digit) return std::nullopt;
    bits = bits << 6 | digit_values[digit];
    for (count += 6; count >= 8; count -= 8) *next++ = static_cast<char>(bits >> (count - 8));
  }
  const bool stray_bits = count == 6 || bits % (1U << count) != 0;
  if (stray_bits) return std::nullopt;
  return bytes;
}

}  // namespace brisal_connector_core
