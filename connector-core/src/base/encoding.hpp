// Bytes as text: hexadecimal, base64 and UUIDs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/secret.hpp"

namespace brisal_connector_core {

/// Lower-case digits.
[[nodiscard]] std::string to_hex(ByteView bytes);
[[nodiscard]] bool is_lower_hex(std::string_view text, std::size_t digits);

enum class Base64 { UrlUnpadded, UrlPadded, StandardUnpadded, StandardPadded };

[[nodiscard]] std::string to_base64(ByteView bytes, Base64 form = Base64::UrlUnpadded);
[[nodiscard]] SecretText to_secret_base64(ByteView bytes, Base64 form = Base64::UrlUnpadded);

/// Accepts the canonical text of `form` only: no white space and no stray trailing bits.
[[nodiscard]] std::optional<SecretText> from_base64(std::string_view text,
                                                    Base64 form = Base64::UrlUnpadded);
/// Fills `bytes` exactly.
[[nodiscard]] bool from_base64(std::string_view text, std::span<std::uint8_t> bytes,
                               Base64 form = Base64::UrlUnpadded);

/// A random UUID of version 4.
[[nodiscard]] std::string new_uuid();
/// The hyphenated lower-case form, of any version.
[[nodiscard]] bool is_canonical_uuid(std::string_view text);
[[nodiscard]] bool is_canonical_uuid_v4(std::string_view text);

}  // namespace brisal_connector_core
