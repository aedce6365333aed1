/*
 * Builds the diagnostics report as one JSON object from a snapshot of status, configuration and
 * log lines. Each section has its own function, and the finished sections are redacted together.
 * The log takes a separate path: it is first cut down by `RecentLogLines`, then redacted by its
 * own function and added last. The name of the report's file is derived from a time as well.
 */
#include "diagnostics/report.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <vector>

#include "diagnostics/recent_lines.hpp"
#include "platform/system.hpp"
#include "redaction/redact.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view report_format = "brisal-ai-connector-diagnostics/1";

// Each section names its members one by one, so that a new field of the status or the configuration
// does not reach a report unless somebody decides so.

/// Every year that `WallTime` holds has four digits, so the time can always be written.
std::string exact_time(WallTime time) {
  std::string text = format_rfc3339(time, 9);
  // A fraction of .120000000Z is cut to .12, and one of .000000000Z to the bare point, which the
  // next line removes. The point also keeps the zeros of the seconds from being stripped.
  text.erase(text.find_last_not_of("0Z") + 1);
  if (text.ends_with('.')) text.pop_back();
  return text + 'Z';
}

JsonObject connector_section(const RuntimeStatus& status) {
  // The system's version is asked for here, while the other values are copied from the status.
  return {
      {"id", status.connector_id}, {"version", status.connector_version},
      {"os", status.os},           {"os_version", windows_version()},
      {"arch", status.arch},       {"dev_mode", status.dev_mode},
      {"paused", status.paused},   {"autostart", status.autostart},
  };
}

JsonObject gateway_section(const DiagnosticsInput& input) {
  // The port comes from the input, not from `Config::gateway_port`, where 0 only means that the
  // system chooses.
  return {
      {"port", input.gateway_port},
      {"limits", to_json(input.config.limits)},
      {"load", to_json(input.status.load)},
  };
}

JsonObject ollama_section(const RuntimeStatus& status, const Config& config) {
  JsonArray models;
  for (const ModelStatus& model : status.models) {
    models.push_back(JsonObject{
        {"name", model.name},
        {"enabled", model.enabled},
        {"family", model.family},
        {"parameter_size", model.parameter_size},
        {"quantization", model.quantization},
        {"context_length", model.context_length},
        {"capabilities", to_json(model.capabilities)},
    });
  }
  // The report tells whether the Ollama address is the default, but not what the address is.
  return {
      {"status", enum_name(status.ollama.status)},
      {"version", status.ollama.version},
      {"url_is_default", config.ollama_url == default_ollama_url},
      {"models", std::move(models)},
  };
}

Json current_site(const std::optional<SiteStatus>& site) {
  // Gives an explicit null, so the key `current` is present even without a site.
  if (!site) return nullptr;
  return JsonObject{
      {"host", site->host},
      {"link", enum_name(site->link)},
      {"last_heartbeat_at", to_json(site->last_heartbeat_at)},
      {"last_error", to_json(site->last_error)},
      {"next_retry_in_secs", to_json(site->next_retry_in_secs)},
  };
}

JsonObject wordpress_section(const RuntimeStatus& status, const Config& config) {
  JsonArray sites;
  for (const SiteConfig& site : config.sites) {
    sites.push_back(JsonObject{
        {"host", site.host_key},
        {"state", enum_name(site.state)},
        {"provisioning_mode", site.provisioning_mode},
        {"paired_at", site.paired_at},
        {"heartbeat_interval_secs", site.heartbeat_interval_secs},
        {"offline_after_secs", site.offline_after_secs},
        {"cleanup", to_json(site.cleanup)},
    });
  }
  return {{"current", current_site(status.site)}, {"sites", std::move(sites)}};
}

struct KeptLines {
  JsonArray lines;
  std::size_t left_out = 0;
};

// Expects the lines oldest first, since `RecentLogLines` numbers them as they arrive and drops
// from the front.
KeptLines keep_lines(std::span<const std::string> lines) {
  RecentLogLines recent;
  for (const std::string& line : lines) recent.add(line);
  KeptLines result;
  for (std::string& line : recent.shown()) result.lines.emplace_back(std::move(line));
  // Counts the lines lost in both steps. Of 600 turned away and 100 others, `add` drops 100 and
  // `shown` skips another 100, so 500 are shown and 200 are left out.
  result.left_out = lines.size() - result.lines.size();
  return result;
}

}  // namespace

Json build_diagnostics_report(const DiagnosticsInput& input) {
  KeptLines logs = keep_lines(input.log_lines);
  JsonObject report{
      {"format", report_format},
      {"generated_at", exact_time(input.time)},
      {"connector", connector_section(input.status)},
      {"gateway", gateway_section(input)},
      {"ollama", ollama_section(input.status, input.config)},
      {"wordpress", wordpress_section(input.status, input.config)},
      {"tunnel", to_json(input.status.tunnel)},
      {"cleanup_pending", input.status.cleanup_pending},
  };
  // Has to run before the logs are added, or they would go through this redaction too.
  Json redacted = redact_json(std::move(report));
  // The log's lines were redacted as they were written; a short secret held since would find the
  // log's own levels, times and words in them.
  redacted.as_object()["logs"] = redact_log_lines(std::move(logs.lines));
  // The key is missing when every line was shown.
  if (logs.left_out > 0) redacted.as_object()["logs_left_out"] = logs.left_out;
  return redacted;
}

std::string diagnostics_file_name(WallTime time) {
  std::string stamp = format_rfc3339(time);
  // The hyphens of the date go before the T becomes one, or the separator would be erased as well.
  // A time part of T07:08:09Z ends up as -070809.
  std::erase_if(stamp, [](char c) { return c == '-' || c == ':' || c == 'Z'; });
  std::ranges::replace(stamp, 'T', '-');
  return fmt::format("brisal-ai-connector-diagnose-{}.json", stamp);
}

}  // namespace brisal_connector_core
