/*
 * Polls Ollama's version often and its models seldom, and passes reachability and models on to the
 * gateway. The loop reloads when the status differs from the stored one or the models fall due; a
 * reload replaces both, then sets `reloaded_` and calls `on_reload_`.
 */
#include "runtime/ollama_monitor.hpp"

#include "base/event_loop.hpp"
#include "base/version.hpp"

namespace brisal_connector_core {
namespace {

constexpr Version oldest_supported_ollama{0, 5, 0};

}  // namespace

Task<> OllamaMonitor::run() {
  const RuntimeTimings& timings = options_.timings;
  for (;;) {
    co_await reload_models();
    const Instant due = now() + timings.model_refresh;
    do {
      // With the default timings the version is asked every 10 seconds and the models after 60;
      // the last sleep ends at `due`.
      co_await sleep_until(std::min(due, now() + timings.ollama_poll));
    } while (now() < due && co_await ask_status() == status_);
  }
}

Task<> OllamaMonitor::reload_models() {
  const auto turn = co_await turn_.lock();
  const OllamaStatus status = co_await ask_status();

  std::vector<ModelInfo> models;
  if (status.status == OllamaState::Running) {
    const auto described = co_await gateway_.ollama.describe_models();
    if (described) gateway_.model_cache.store(*described);
    // If Ollama runs but the listing fails, the last known models stay. In any other state the
    // list ends up empty.
    models = described.value_or(models_);
  }
  // An Ollama that is too old still answers, so it counts as reachable.
  const bool answers =
      status.status == OllamaState::Running || status.status == OllamaState::Incompatible;
  gateway_.ollama_reachability = answers ? OllamaReachability::Up : OllamaReachability::Down;

  const bool changed = status != status_ || models != models_;
  status_ = status;
  models_ = std::move(models);
  reloaded_.set();
  on_reload_(changed);
}

Task<OllamaStatus> OllamaMonitor::ask_status() const {
  const auto version = co_await gateway_.ollama.version();
  if (!version) {
    const bool installed = co_await offload(options_.is_ollama_installed);
    co_return OllamaStatus{installed ? OllamaState::Stopped : OllamaState::NotInstalled};
  }
  const bool supported = parse_version(*version) >= oldest_supported_ollama;
  co_return OllamaStatus{supported ? OllamaState::Running : OllamaState::Incompatible, *version};
}

}  // namespace brisal_connector_core
