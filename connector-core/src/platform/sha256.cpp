#include "platform/sha256.hpp"

#include <algorithm>
#include <utility>

namespace brisal_connector_core {

Sha256Digest system_sha256(std::string_view bytes) {
  SystemSha256 hash;
  hash.update(bytes);
  return hash.finish();
}

void PieceSha256::update(std::string_view bytes) {
  whole_.update(bytes);
  while (!bytes.empty()) {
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
  if (piece_filled_ > 0) digests_.pieces.push_back(piece_.finish());
  digests_.whole = whole_.finish();
  return std::move(digests_);
}

}  // namespace brisal_connector_core
