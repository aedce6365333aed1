/*
 * Converts bytes to hexadecimal, base64 and UUID text, and base64 back to bytes, with libsodium
 * doing the digit work. Its encoders also write a terminating zero, which the code here makes room
 * for and keeps out of the result. Both base64 encoders share one template, so that secret text is
 * built directly in its own type, and both decoders share one helper that reports the size
 * written.
 */
#include "base/encoding.hpp"

#include <sodium/utils.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/crypto.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::array<std::size_t, 4> uuid_hyphens{8, 13, 18, 23};

int sodium_variant(Base64 form) {
  switch (form) {
    case Base64::UrlUnpadded: return sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    case Base64::UrlPadded: return sodium_base64_VARIANT_URLSAFE;
    case Base64::StandardUnpadded: return sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    case Base64::StandardPadded: return sodium_base64_VARIANT_ORIGINAL;
  }
  std::unreachable();
}

template <class Text>
Text encode_base64(ByteView bytes, Base64 form) {
  // This length counts the terminating zero: 3 bytes need 4 digits and so give 5, which the last
  // resize trims to 4.
  const std::size_t with_terminator = sodium_base64_encoded_len(bytes.size(), sodium_variant(form));
  Text text;
  text.resize(with_terminator);
  sodium_bin2base64(text.data(), with_terminator, bytes.data(), bytes.size(), sodium_variant(form));
  text.resize(with_terminator - 1);
  return text;
}

/// How many bytes were written.
std::optional<std::size_t> decode_base64(std::string_view text, std::span<std::uint8_t> bytes,
                                         Base64 form) {
  if (text.empty()) return 0;
  // libsodium takes a byte above 127 for a digit where `char` is signed.
  if (std::ranges::any_of(ByteView(text), [](std::uint8_t byte) { return byte > 127; })) return {};
  std::size_t size = 0;
  // With no characters to ignore and no end pointer, libsodium rejects white space and anything
  // left over after the digits. It also fails when `bytes` is too small.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size,
                        nullptr, sodium_variant(form)) != 0) {
    return std::nullopt;
  }
  return size;
}

bool is_lower_hex_digit(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string to_hex(ByteView bytes) {
  std::string text(2 * bytes.size(), '\0');
  // The extra place is the string's own terminator, which may be overwritten with zero. libsodium
  // aborts if it is not given room for it.
  sodium_bin2hex(text.data(), text.size() + 1, bytes.data(), bytes.size());
  return text;
}

bool is_lower_hex(std::string_view text, std::size_t digits) {
  return text.size() == digits && std::ranges::all_of(text, is_lower_hex_digit);
}

std::string to_base64(ByteView bytes, Base64 form) {
  return encode_base64<std::string>(bytes, form);
}

SecretText to_secret_base64(ByteView bytes, Base64 form) {
  return encode_base64<SecretText>(bytes, form);
}

std::optional<SecretText> from_base64(std::string_view text, Base64 form) {
  SecretText bytes;
  // Each 4 digits carry 3 bytes, and up to 3 digits left over carry at most 2 more. For 7 digits
  // this gives 5, exactly what they hold.
  bytes.resize(text.size() / 4 * 3 + 2);
  const auto size =
      decode_base64(text, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}, form);
  if (!size) return std::nullopt;
  bytes.resize(*size);
  return bytes;
}

bool from_base64(std::string_view text, std::span<std::uint8_t> bytes, Base64 form) {
  // An empty optional equals no size, so malformed text and text that is too short both give
  // false.
  return decode_base64(text, bytes, form) == bytes.size();
}

std::string new_uuid() {
  auto bytes = random_bytes<std::array<std::uint8_t, 16>>();
  // The version goes into the high half of byte 6 and the variant into the top two bits of byte 8:
  // 0xFF becomes 0x4F and 0xBF.
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  std::string text = to_hex(bytes);
  // The positions are those in the finished text, so they must be inserted in ascending order.
  for (const std::size_t position : uuid_hyphens) text.insert(position, 1, '-');
  return text;
}

bool is_canonical_uuid(std::string_view text) {
  // The length is checked first, which keeps the indexing below in range. With 32 digits and 4
  // hyphens, no place is left for another character.
  return text.size() == 36 && std::ranges::count_if(text, is_lower_hex_digit) == 32 &&
         std::ranges::all_of(uuid_hyphens, [&](std::size_t at) { return text[at] == '-'; });
}

bool is_canonical_uuid_v4(std::string_view text) {
  return is_canonical_uuid(text) && text[14] == '4' && std::string_view("89ab").contains(text[19]);
}

}  // namespace brisal_connector_core
