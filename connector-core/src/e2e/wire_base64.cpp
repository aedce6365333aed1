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
  // A last group of one digit would hold no whole byte.
  const std::size_t tail = text.size() % 4;
  if (tail == 1) return std::nullopt;
  std::string bytes(3 * (text.size() / 4) + (tail == 0 ? 0 : tail - 1), '\0');
  auto* next = reinterpret_cast<std::uint8_t*>(bytes.data());
  const auto* digit = reinterpret_cast<const std::uint8_t*>(text.data());
  // A stranger's value, and only its, has one of the two bits above a digit's six. They are
  // gathered over the whole text and judged once, so that the loop has no branch of its own.
  std::uint8_t seen = 0;
  const auto value_of = [&](std::size_t at) {
    const std::uint8_t value = digit_values[digit[at]];
    seen |= value;
    return std::uint32_t{value};
  };

  for (const std::uint8_t* const end = next + 3 * (text.size() / 4); next != end; next += 3) {
    const std::uint32_t bits =
        value_of(0) << 18 | value_of(1) << 12 | value_of(2) << 6 | value_of(3);
    digit += 4;
    next[0] = static_cast<std::uint8_t>(bits >> 16);
    next[1] = static_cast<std::uint8_t>(bits >> 8);
    next[2] = static_cast<std::uint8_t>(bits);
  }
  if (tail != 0) {
    // The last digit's bits beyond the last whole byte must be zero, or two texts would give it.
    const std::uint32_t bits =
        value_of(0) << 18 | value_of(1) << 12 | (tail == 3 ? value_of(2) << 6 : 0);
    const std::uint32_t beyond = tail == 2 ? 0xFFFF : 0xFF;
    if ((bits & beyond) != 0) return std::nullopt;
    next[0] = static_cast<std::uint8_t>(bits >> 16);
    if (tail == 3) next[1] = static_cast<std::uint8_t>(bits >> 8);
  }
  if (seen > 63) return std::nullopt;
  return bytes;
}

}  // namespace brisal_connector_core
