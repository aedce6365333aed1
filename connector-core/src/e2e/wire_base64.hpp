// Unpadded base64url by table, for ciphertexts, nonces and public keys. It is many times as fast as
// the codec of base/encoding.hpp, but its timing depends on the bytes, so it must never see a
// secret.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"

namespace brisal_connector_core {

void append_wire_base64(std::string& text, ByteView bytes);

/// Accepts the canonical text only.
[[nodiscard]] std::optional<std::string> from_wire_base64(std::string_view text);
/// Whether the text is the canonical one of exactly as many bytes as `bytes` holds, which it fills.
[[nodiscard]] bool from_wire_base64(std::string_view text, std::span<std::uint8_t> bytes);

}  // namespace brisal_connector_core
