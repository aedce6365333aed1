// Which models a site may use, without asking Ollama for every request.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/clock.hpp"
#include "base/sync.hpp"
#include "base/task.hpp"
#include "config/config.hpp"
#include "ollama/client.hpp"
#include "ollama/model_info.hpp"

namespace brisal_connector_core {

/// Every name is taken as the user or the site wrote it, and compared in its normalised form.
class ModelCache {
 public:
  ModelCache(const OllamaClient& ollama, const Clock& clock) : ollama_(ollama), clock_(clock) {}

  void set_disabled_models(const ModelNames& names);
  [[nodiscard]] bool is_disabled(std::string_view name) const;

  /// Replaces all models.
  void store(const std::vector<ModelInfo>& models);

  /// Nothing for a model that is disabled or unknown. An unknown one makes the cache ask Ollama
  /// again, though at most every ten seconds.
  Task<std::optional<ModelInfo>> find_or_refresh(std::string_view name);

 private:
  [[nodiscard]] std::optional<ModelInfo> model_allowed(const std::string& key) const;
  Task<> refresh();

  const OllamaClient& ollama_;
  const Clock& clock_;
  std::unordered_map<std::string, ModelInfo> models_;
  ModelNames disabled_;
  std::optional<Instant> last_refresh_;
  AsyncMutex refresh_gate_;
};

}  // namespace brisal_connector_core
