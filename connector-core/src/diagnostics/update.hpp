// Asks whether a newer version exists, and believes only a signed answer. Nothing is installed.
#pragma once

#include <optional>
#include <string_view>

#include "base/crypto.hpp"
#include "base/task.hpp"
#include "base/url.hpp"
#include "runtime/status.hpp"

namespace brisal_connector_core {

struct UpdateSource {
  Url manifest_url;
  PublicKey key;

  /// Nothing, which turns the check off, unless given an HTTPS address and a key in base64.
  [[nodiscard]] static std::optional<UpdateSource> from_settings(std::string_view manifest_url,
                                                                 std::string_view public_key);

  /// Nothing for a failure of any kind.
  Task<std::optional<UpdateInfo>> check() const;
};

/// Checks once, by the settings of the build, and publishes the outcome in the status.
Task<> run_update_check(ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
