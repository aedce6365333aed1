// Keeps track of whether Ollama runs and which models it has.
#pragma once

#include <functional>
#include <vector>

#include "base/sync.hpp"
#include "gateway/state.hpp"
#include "ollama/model_info.hpp"
#include "runtime/options.hpp"
#include "site/status_report.hpp"

namespace brisal_connector_core {

class OllamaMonitor {
 public:
  /// `on_reload` is told whether the reload found anything changed.
  OllamaMonitor(const ConnectorOptions& options, GatewayState& gateway,
                std::function<void(bool changed)> on_reload)
      : options_(options), gateway_(gateway), on_reload_(std::move(on_reload)) {}

  [[nodiscard]] const OllamaStatus& status() const { return status_; }
  [[nodiscard]] const std::vector<ModelInfo>& models() const { return models_; }

  /// Polls the version, and reloads when it has changed or the models are due. Never ends.
  Task<> run();
  Task<> reload_models();
  /// False when the deadline passed before anything was known.
  Task<bool> first_reload(Instant deadline) { return reloaded_.wait(deadline); }

 private:
  Task<OllamaStatus> ask_status() const;

  const ConnectorOptions& options_;
  GatewayState& gateway_;
  std::function<void(bool)> on_reload_;
  OllamaStatus status_;
  std::vector<ModelInfo> models_;
  AsyncMutex turn_;
  Event reloaded_;
};

}  // namespace brisal_connector_core
