/*
 * Builds HMAC, HKDF and piecewise hashing on the system's SHA-256. `hkdf_sha256` passes one hash
 * object through repeated `hmac_sha256` calls, each of which must receive it freshly started and
 * leaves it so. `PieceSha256` feeds the same bytes to two hashes, one for the whole input and one
 * for the current piece.
 */
#include "platform/sha256.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace brisal_connector_core {
namespace {

constexpr std::size_t block_size = 64;

/// HMAC-SHA-256 of the parts of a message, on one hash that it restarts. The pads, the inner
/// digest and the hash's state are wiped.
KeyBytes hmac_sha256(SystemSha256& hash, ByteView key, std::initializer_list<ByteView> message) {
  SecretBytes<block_size> pad;
  // HMAC replaces a key longer than one block by its digest; a key of exactly 64 bytes is used as
  // it is.
  if (key.size() > block_size) {
    hash.update(key.text());
    Sha256Digest digest = hash.finish();
    std::ranges::copy(digest, pad.begin());
    wipe(digest.data(), digest.size());
    hash.restart();
  } else {
    std::ranges::copy(key, pad.begin());
  }
  const auto xor_all = [&pad](std::uint8_t with) {
    for (std::uint8_t& byte : pad) byte ^= with;
  };
  xor_all(0x36);
  hash.update(ByteView(pad).text());
  for (const ByteView part : message) hash.update(part.text());
  Sha256Digest inner = hash.finish();
  hash.restart();
  // The pad still holds the key XORed with 0x36; this cancels that and applies 0x5c in one pass.
  xor_all(0x36 ^ 0x5c);
  hash.update(ByteView(pad).text());
  hash.update(ByteView(inner).text());
  wipe(inner.data(), inner.size());
  Sha256Digest outer = hash.finish();
  hash.restart();
  KeyBytes tag;
  std::ranges::copy(outer, tag.begin());
  wipe(outer.data(), outer.size());
  return tag;
}

}  // namespace

Sha256Digest system_sha256(std::string_view bytes) {
  SystemSha256 hash;
  hash.update(bytes);
  return hash.finish();
}

void hkdf_sha256(ByteView salt, ByteView input_key, ByteView info, std::span<std::uint8_t> output) {
  SystemSha256 hash;
  const KeyBytes extracted = hmac_sha256(hash, salt, {input_key});
  KeyBytes block;
  for (std::array<std::uint8_t, 1> counter{1}; !output.empty(); ++counter[0]) {
    // Each block covers the one before it, except the first, which has none. For 40 bytes of
    // output, the first block gives 32 and the second its first 8.
    block = hmac_sha256(hash, extracted, {counter[0] == 1 ? ByteView() : block, info, counter});
    const std::size_t size = std::min(output.size(), block.size());
    std::copy_n(block.begin(), size, output.begin());
    output = output.subspan(size);
  }
}

void PieceSha256::update(std::string_view bytes) {
  whole_.update(bytes);
  while (!bytes.empty()) {
    // Stops at the piece's end: with pieces of 4 bytes and 3 filled, 6 new bytes are taken as 1, 4
    // and 1.
    const std::size_t taken = std::min(bytes.size(), piece_bytes_ - piece_filled_);
    piece_.update(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    piece_filled_ += taken;
    if (piece_filled_ == piece_bytes_) {
      digests_.pieces.push_back(std::exchange(piece_, SystemSha256()).finish());
      piece_filled_ = 0;
    }
  }
}

PieceDigests PieceSha256::finish() {
  // Only a partly filled piece is left to close, so empty input gives no pieces and an exact
  // multiple no empty last one.
  if (piece_filled_ > 0) digests_.pieces.push_back(piece_.finish());
  digests_.whole = whole_.finish();
  return std::move(digests_);
}

}  // namespace brisal_connector_core
