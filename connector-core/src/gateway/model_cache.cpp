/*
 * Holds the models last reported and the names the user disabled, both keyed by normalised name. A
 * lookup that misses may trigger a refresh, and the answer is then read from the maps again, with
 * a disabled name outweighing a known model.
 */
#include "gateway/model_cache.hpp"

namespace brisal_connector_core {
namespace {

constexpr Duration refresh_interval = 10s;

}  // namespace

void ModelCache::set_disabled_models(const ModelNames& names) {
  disabled_.clear();
  for (const std::string& name : names) disabled_.insert(normalize_model_name(name));
}

bool ModelCache::is_disabled(std::string_view name) const {
  return disabled_.contains(normalize_model_name(name));
}

void ModelCache::store(const std::vector<ModelInfo>& models) {
  models_.clear();
  for (const ModelInfo& model : models) models_[normalize_model_name(model.name)] = model;
}

Task<std::optional<ModelInfo>> ModelCache::find_or_refresh(std::string_view name) {
  const std::string key = normalize_model_name(name);
  // A refresh cannot make a disabled name allowed, so none is spent on it.
  if (!disabled_.contains(key) && !models_.contains(key)) co_await refresh();
  co_return model_allowed(key);
}

std::optional<ModelInfo> ModelCache::model_allowed(const std::string& key) const {
  const auto found = models_.find(key);
  if (found == models_.end() || disabled_.contains(key)) return std::nullopt;
  return found->second;
}

Task<> ModelCache::refresh() {
  // Lookups that miss together queue here. Those behind the first find its stamp and return if it
  // is under 10 s old.
  const auto gate = co_await refresh_gate_.lock();
  if (last_refresh_ && clock_.now() - *last_refresh_ < refresh_interval) co_return;
  // Stamped first, so that a failing Ollama is not asked more often than a working one.
  last_refresh_ = clock_.now();
  // On failure the models known so far stay in use.
  if (const auto models = co_await ollama_.describe_models()) store(*models);
}

}  // namespace brisal_connector_core
