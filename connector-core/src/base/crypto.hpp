// The cryptographic primitives of the connector, by their standards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/bytes.hpp"
#include "base/secret.hpp"

namespace brisal_connector_core {

using Sha256Digest = std::array<std::uint8_t, 32>;
using PublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;
using AeadNonce = std::array<std::uint8_t, 24>;
/// An X25519 secret, an Ed25519 seed or a symmetric key.
using KeyBytes = SecretBytes<32>;

inline constexpr std::size_t aead_tag_size = 16;

/// Draws from the operating system's random source.
void fill_random(std::span<std::uint8_t> bytes);

/// A random `std::array` or `SecretBytes`.
template <class Bytes>
[[nodiscard]] Bytes random_bytes() {
  Bytes bytes;
  fill_random(bytes);
  return bytes;
}

/// Uniform in [0, bound).
[[nodiscard]] std::uint32_t random_below(std::uint32_t bound);

[[nodiscard]] Sha256Digest sha256(ByteView bytes);
[[nodiscard]] std::string sha256_hex(ByteView bytes);

[[nodiscard]] PublicKey x25519_public_key(const KeyBytes& secret);
/// Empty for a peer key of low order, whose shared secret anybody could compute.
[[nodiscard]] std::optional<KeyBytes> x25519_shared_secret(const KeyBytes& secret,
                                                           const PublicKey& peer);

[[nodiscard]] PublicKey ed25519_public_key(const KeyBytes& seed);
/// Whether the bytes are a point that a key can be.
[[nodiscard]] bool is_ed25519_public_key(const PublicKey& key);
[[nodiscard]] Signature ed25519_sign(const KeyBytes& seed, ByteView message);
[[nodiscard]] bool ed25519_verify(const PublicKey& key, ByteView message,
                                  const Signature& signature);

/// XChaCha20-Poly1305. Replaces the content of `ciphertext`, so that a stream can reuse one buffer.
void aead_seal(const KeyBytes& key, const AeadNonce& nonce, ByteView associated, ByteView plaintext,
               std::string& ciphertext);
[[nodiscard]] std::optional<SecretText> aead_open(const KeyBytes& key, const AeadNonce& nonce,
                                                  ByteView associated, ByteView ciphertext);

}  // namespace brisal_connector_core
