#include "e2e/wire_base64.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace brisal_connector_core {
namespace {

constexpr std::string_view digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
/// Above the 24 bits that a group of four digits holds: set by a stranger only.
constexpr std::uint32_t stranger = 1U << 24;

/// A digit's value already in its place in a group of four, where it is the digit at `position`.
constexpr auto placed_values(int position) {
  std::array<std::uint32_t, 256> values{};
  values.fill(stranger);
  for (std::uint32_t value = 0; const char digit : digits) {
    values[static_cast<std::uint8_t>(digit)] = value++ << (18 - 6 * position);
  }
  return values;
}

constexpr std::array<std::array<std::uint32_t, 256>, 4> placed = {
    placed_values(0), placed_values(1), placed_values(2), placed_values(3)};

/// Nothing where a last group of one digit would hold no whole byte.
std::optional<std::size_t> decoded_size(std::string_view text) {
  const std::size_t tail = text.size() % 4;
  if (tail == 1) return std::nullopt;
  return 3 * (text.size() / 4) + (tail == 0 ? 0 : tail - 1);
}

/// Writes all the bytes that `decoded_size` counts, and tells whether the text was canonical.
bool decode(std::string_view text, std::uint8_t* next) {
  const std::size_t groups = text.size() / 4;
  const std::size_t tail = text.size() % 4;
  const auto* digit = reinterpret_cast<const std::uint8_t*>(text.data());
  // A stranger's value, and only its, has the bit above a group's 24. It is gathered over the
  // whole text and judged once, so that the loop has no branch of its own.
  std::uint32_t seen = 0;
  const auto group_at = [&](std::size_t at, std::size_t count) {
    std::uint32_t bits = 0;
    for (std::size_t position = 0; position < count; ++position) {
      bits |= placed[position][digit[at + position]];
    }
    seen |= bits;
    return bits;
  };
  for (std::size_t at = 0; at != 4 * groups; at += 4, next += 3) {
    const std::uint32_t bits = group_at(at, 4);
    next[0] = static_cast<std::uint8_t>(bits >> 16);
    next[1] = static_cast<std::uint8_t>(bits >> 8);
    next[2] = static_cast<std::uint8_t>(bits);
  }
  if (tail != 0) {
    const std::uint32_t bits = group_at(4 * groups, tail);
    // The last digit's bits beyond the last whole byte must be zero, or two texts would give it.
    seen |= (bits & (tail == 2 ? 0xFFFF : 0xFF)) == 0 ? 0 : stranger;
    next[0] = static_cast<std::uint8_t>(bits >> 16);
    if (tail == 3) next[1] = static_cast<std::uint8_t>(bits >> 8);
  }
  return seen < stranger;
}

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
  const auto size = decoded_size(text);
  if (!size) return std::nullopt;
  std::string bytes;
  bool canonical = false;
  // Every byte is written. The size that the library passes is not used: some give the capacity.
  bytes.resize_and_overwrite(*size, [&](char* data, std::size_t) {
    canonical = decode(text, reinterpret_cast<std::uint8_t*>(data));
    return *size;
  });
  if (!canonical) return std::nullopt;
  return bytes;
}

bool from_wire_base64(std::string_view text, std::span<std::uint8_t> bytes) {
  return decoded_size(text) == bytes.size() && decode(text, bytes.data());
}

}  // namespace brisal_connector_core
