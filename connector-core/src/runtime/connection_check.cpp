/*
 * Reloads the Ollama model list, runs one heartbeat round out of turn if a site is paired, and
 * then fills the report from the runtime's status. The status is read last, so that it reflects
 * what the reload and the round have published.
 */
#include "runtime/connection_check.hpp"

#include <algorithm>

#include "runtime/runtime.hpp"

namespace brisal_connector_core {

void JsonCodec<SiteCheck>::write(const SiteCheck& result, Json& json) {
  json = result ? JsonObject{{"Ok", nullptr}} : JsonObject{{"Err", result.error()}};
}

namespace {

Task<SiteCheck> check_site(ConnectorRuntime& runtime) {
  const auto round = co_await runtime.heartbeat.heartbeat_round();
  if (!round) co_return fail(round.error().code);
  // Looked up after the round, because the pairing may have ended or changed while the round was
  // waiting.
  const SiteConfig* site = runtime.credentials.paired_site();
  const auto unreachable = site ? runtime.endpoint.unreachable_reason(*site) : std::nullopt;
  if (unreachable) co_return fail(*unreachable);
  co_return {};
}

}  // namespace

Task<CheckReport> run_connection_check(ConnectorRuntime& runtime) {
  CheckReport report;
  co_await runtime.ollama.reload_models();
  if (runtime.credentials.paired_site()) report.wordpress = co_await check_site(runtime);
  const RuntimeStatus& status = runtime.status.get();
  report.ollama = status.ollama.status;
  report.models = std::ranges::count_if(status.models, &ModelStatus::enabled);
  report.tunnel = status.tunnel.status;
  co_return report;
}

}  // namespace brisal_connector_core
