#include "platform/sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace brisal_connector_core {
namespace {

EVP_MD_CTX* digest(void* context) { return static_cast<EVP_MD_CTX*>(context); }

void require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("libcrypto cannot compute SHA-256");
}

}  // namespace

SystemSha256::SystemSha256()
    : context_(EVP_MD_CTX_new(), [](void* context) { EVP_MD_CTX_free(digest(context)); }) {
  require(context_ && EVP_DigestInit_ex(digest(context_.get()), EVP_sha256(), nullptr) == 1);
}

void SystemSha256::update(std::string_view bytes) {
  require(EVP_DigestUpdate(digest(context_.get()), bytes.data(), bytes.size()) == 1);
}

Sha256Digest SystemSha256::finish() {
  Sha256Digest result{};
  require(EVP_DigestFinal_ex(digest(context_.get()), result.data(), nullptr) == 1);
  return result;
}

}  // namespace brisal_connector_core
