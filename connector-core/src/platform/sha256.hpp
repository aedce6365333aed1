// The system's SHA-256, which uses the processor's instructions for it and is therefore several
// times as fast as the one in "base/crypto.hpp": for whatever hashes megabytes, and for the keys
// that every sealed request derives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/crypto.hpp"

namespace brisal_connector_core {

/// Throws `std::runtime_error` when the system's library fails.
class SystemSha256 {
 public:
  SystemSha256();
  void update(std::string_view bytes);
  Sha256Digest finish();
  /// Forgets what it was given, to hash anew.
  void restart();

 private:
  std::unique_ptr<void, void (*)(void*)> context_;
};

[[nodiscard]] Sha256Digest system_sha256(std::string_view bytes);

/// HKDF with HMAC-SHA-256. Fills `output`, which holds at most 255 digests.
void hkdf_sha256(ByteView salt, ByteView input_key, ByteView info, std::span<std::uint8_t> output);

/// Of all the bytes, and of each piece of them; every piece but the last is as long as the others.
struct PieceDigests {
  Sha256Digest whole{};
  std::vector<Sha256Digest> pieces;
};

/// Takes the bytes in parts of any length, and cuts them into pieces of `piece_bytes`.
class PieceSha256 {
 public:
  explicit PieceSha256(std::size_t piece_bytes) : piece_bytes_(piece_bytes) {}
  void update(std::string_view bytes);
  PieceDigests finish();

 private:
  std::size_t piece_bytes_;
  std::size_t piece_filled_ = 0;
  SystemSha256 whole_;
  SystemSha256 piece_;
  PieceDigests digests_;
};

}  // namespace brisal_connector_core
