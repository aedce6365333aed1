// Reading and writing config.json. Both block.
#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "config/config.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

inline constexpr std::uint64_t max_config_bytes = 1'048'576;

/// The normalised settings, or the defaults when there is no file. A refused file is left as it is.
[[nodiscard]] Result<Config, ConfigError> load_config(const Path& path);

/// The file holds either the old settings or the new, and never what `load_config` finds too large.
[[nodiscard]] Result<void, ConfigError> save_config(const Path& path, const Config& config);

}  // namespace brisal_connector_core
