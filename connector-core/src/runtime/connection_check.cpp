#include "runtime/connection_check.hpp"

#include <algorithm>

#include "runtime/runtime.hpp"

namespace brisal_connector_core {

void JsonCodec<SiteResult<>>::write(const SiteResult<>& result, Json& json) {
  json = result ? JsonObject{{"Ok", nullptr}} : JsonObject{{"Err", result.error().code}};
}

Task<CheckReport> run_connection_check(ConnectorRuntime& runtime) {
  CheckReport report;
  co_await runtime.ollama.reload_models();
  if (runtime.credentials.paired_site()) {
    report.wordpress = co_await runtime.heartbeat.heartbeat_round();
  }
  const RuntimeStatus& status = runtime.status.get();
  report.ollama = status.ollama.status;
  report.models = std::ranges::count_if(status.models, &ModelStatus::enabled);
  report.tunnel = status.tunnel.status;
  co_return report;
}

}  // namespace brisal_connector_core
