/*
 * Computes SHA-256 with the system's BCrypt library, through one shared algorithm handle and a
 * hash object for each `SystemSha256`.
 */
#include "platform/sha256.hpp"

#include <windows.h>

#include <bcrypt.h>

#include <stdexcept>

namespace brisal_connector_core {
namespace {

void require(NTSTATUS status) {
  if (status < 0) throw std::runtime_error("BCrypt cannot compute SHA-256");
}

/// Opened once and kept until the process ends.
BCRYPT_ALG_HANDLE algorithm() {
  // If opening throws, the static stays uninitialised and the next call tries again.
  static BCRYPT_ALG_HANDLE handle = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    require(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    return opened;
  }();
  return handle;
}

BCRYPT_HASH_HANDLE create_hash() {
  BCRYPT_HASH_HANDLE hash = nullptr;
  require(BCryptCreateHash(algorithm(), &hash, nullptr, 0, nullptr, 0, 0));
  return hash;
}

}  // namespace

SystemSha256::SystemSha256()
    : context_(create_hash(), [](void* hash) { BCryptDestroyHash(hash); }) {}

void SystemSha256::update(std::string_view bytes) {
  if (bytes.empty()) return;
  // BCrypt only reads the input, although it is not declared const.
  auto* input = const_cast<UCHAR*>(ByteView(bytes).data());
  require(BCryptHashData(context_.get(), input, static_cast<ULONG>(bytes.size()), 0));
}

// The new hash is created before the old one is released, so a failure leaves the old in place.
void SystemSha256::restart() { context_.reset(create_hash()); }

// BCrypt accepts no more data for a finished hash; call `restart` before the next `update`.
Sha256Digest SystemSha256::finish() {
  Sha256Digest result{};
  require(BCryptFinishHash(context_.get(), result.data(), sizeof result, 0));
  return result;
}

}  // namespace brisal_connector_core
