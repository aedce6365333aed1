// The system's SHA-256, which uses the processor's instructions for it and is therefore several
// times as fast as the one in "base/crypto.hpp". Private to this room.
#pragma once

#include <memory>
#include <string_view>

#include "base/crypto.hpp"

namespace brisal_connector_core {

/// Throws `std::runtime_error` when the system's library fails.
class SystemSha256 {
 public:
  SystemSha256();
  void update(std::string_view bytes);
  Sha256Digest finish();

 private:
  std::unique_ptr<void, void (*)(void*)> context_;
};

}  // namespace brisal_connector_core
