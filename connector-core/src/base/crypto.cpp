/*
 * Wraps libsodium's hashing, key agreement, signatures and authenticated encryption in functions
 * over fixed-size arrays and byte views. A static initialiser prepares the library at start-up,
 * and the functions rely on that without checking it. Failures that depend on the input come back
 * as an empty optional or as false, while shared secrets and opened plaintext are returned in the
 * secret types.
 */
#include "base/crypto.hpp"

#include <sodium.h>

#include <cstdlib>

#include "base/encoding.hpp"

namespace brisal_connector_core {
namespace {

// Picks the fastest code for this processor and opens the random source, before any thread runs.
// NOLINTNEXTLINE(cert-err58-cpp): libsodium is C, and a failure ends the program.
[[maybe_unused]] const bool sodium_ready = [] {
  // A repeated initialisation returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) std::abort();
  return true;
}();

// libsodium signs with a 64-byte secret key, not with the 32-byte seed that callers keep, so the
// pair is derived again from the seed at each use.
struct SigningKeys {
  explicit SigningKeys(const KeyBytes& seed) {
    crypto_sign_seed_keypair(public_key.data(), secret_key.data(), seed.data());
  }

  PublicKey public_key{};
  SecretBytes<crypto_sign_SECRETKEYBYTES> secret_key;
};

}  // namespace

void fill_random(std::span<std::uint8_t> bytes) { randombytes_buf(bytes.data(), bytes.size()); }

// A bound of 0 or 1 gives 0.
std::uint32_t random_below(std::uint32_t bound) { return randombytes_uniform(bound); }

Sha256Digest sha256(ByteView bytes) {
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  return digest;
}

std::string sha256_hex(ByteView bytes) { return to_hex(sha256(bytes)); }

PublicKey x25519_public_key(const KeyBytes& secret) {
  PublicKey key{};
  crypto_scalarmult_base(key.data(), secret.data());
  return key;
}

std::optional<KeyBytes> x25519_shared_secret(const KeyBytes& secret, const PublicKey& peer) {
  KeyBytes shared;
  if (crypto_scalarmult(shared.data(), secret.data(), peer.data()) != 0) return std::nullopt;
  return shared;
}

PublicKey ed25519_public_key(const KeyBytes& seed) { return SigningKeys(seed).public_key; }

bool is_ed25519_public_key(const PublicKey& key) {
  return crypto_core_ed25519_is_valid_point(key.data()) == 1;
}

Signature ed25519_sign(const KeyBytes& seed, ByteView message) {
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                       SigningKeys(seed).secret_key.data());
  return signature;
}

bool ed25519_verify(const PublicKey& key, ByteView message, const Signature& signature) {
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                     key.data()) == 0;
}

void aead_seal(const KeyBytes& key, const AeadNonce& nonce, ByteView associated, ByteView plaintext,
               std::string& ciphertext) {
  // The tag follows the encrypted bytes, so 100 bytes of plaintext give 116. Neither `plaintext`
  // nor `associated` may view `ciphertext`, as resizing can move or cut its content.
  ciphertext.resize(plaintext.size() + aead_tag_size);
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      reinterpret_cast<std::uint8_t*>(ciphertext.data()), nullptr, plaintext.data(),
      plaintext.size(), associated.data(), associated.size(), nullptr, nonce.data(), key.data());
}

std::optional<SecretText> aead_open(const KeyBytes& key, const AeadNonce& nonce,
                                    ByteView associated, ByteView ciphertext) {
  // Without this check the subtraction below would wrap around to a huge size. Exactly 16 bytes
  // pass, being the tag of an empty plaintext.
  if (ciphertext.size() < aead_tag_size) return std::nullopt;
  SecretText plaintext;
  plaintext.resize_for_overwrite(ciphertext.size() - aead_tag_size);
  const int failed = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<std::uint8_t*>(plaintext.data()), nullptr, nullptr, ciphertext.data(),
      ciphertext.size(), associated.data(), associated.size(), nonce.data(), key.data());
  if (failed != 0) return std::nullopt;
  return plaintext;
}

}  // namespace brisal_connector_core
