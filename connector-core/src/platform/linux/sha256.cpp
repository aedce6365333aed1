/*
 * Computes SHA-256 with libcrypto, keeping one context per object. Construction or `restart`
 * begins a message, `update` extends it and `finish` gives the digest; a step that libcrypto
 * reports as failed throws.
 */
#include "platform/sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace brisal_connector_core {
namespace {

EVP_MD_CTX* digest(void* context) { return static_cast<EVP_MD_CTX*>(context); }

void require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("libcrypto cannot compute SHA-256");
}

/// Looked up once: found anew for every hash, it took twice as long as hashing a short text.
const EVP_MD* sha256_method() {
  static const EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  require(method != nullptr);
  return method;
}

}  // namespace

SystemSha256::SystemSha256()
    : context_(EVP_MD_CTX_new(), [](void* context) { EVP_MD_CTX_free(digest(context)); }) {
  // If this or `restart` throws, the already constructed `context_` still releases what it holds.
  require(context_ != nullptr);
  restart();
}

void SystemSha256::restart() {
  require(EVP_DigestInit_ex2(digest(context_.get()), sha256_method(), nullptr) == 1);
}

void SystemSha256::update(std::string_view bytes) {
  require(EVP_DigestUpdate(digest(context_.get()), bytes.data(), bytes.size()) == 1);
}

// Ends the message: `restart` must come before any further `update`.
Sha256Digest SystemSha256::finish() {
  Sha256Digest result{};
  require(EVP_DigestFinal_ex(digest(context_.get()), result.data(), nullptr) == 1);
  return result;
}

}  // namespace brisal_connector_core
