// The settings of the running connector, which always equal what was last saved.
#pragma once

#include <functional>
#include <utility>

#include "base/sync.hpp"
#include "config/config.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

using ConfigResult = Result<void, ConfigError>;

class LiveConfig {
 public:
  /// `on_change` runs in the same step in which a saved change takes effect, so what it passes on
  /// can never fall behind an overlapping change.
  LiveConfig(Path path, Config config, std::function<void()> on_change)
      : path_(std::move(path)), config_(std::move(config)), on_change_(std::move(on_change)) {}

  /// A change replaces the whole record: copy what is needed beyond the next `co_await`.
  const Config& operator*() const { return config_; }
  const Config* operator->() const { return &config_; }

  /// Edits a copy, saves it, and only then takes it on. Changes take turns.
  Task<ConfigResult> change(std::function<void(Config&)> edit);

 private:
  Path path_;
  Config config_;
  std::function<void()> on_change_;
  AsyncMutex turn_;
};

}  // namespace brisal_connector_core
