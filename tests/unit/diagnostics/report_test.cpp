#include "diagnostics/report.hpp"

#include <gtest/gtest.h>

#include "support/wall_time.hpp"

namespace brisal_connector_core {
namespace {

TEST(DiagnosticsReport, KeepsTheNewestLinesAndRedactsEveryText) {
  DiagnosticsInput input;
  for (int line = 0; line <= 500; ++line) input.log_lines.push_back(std::to_string(line));
  input.log_lines.back() = "sent Bearer abcdefgh12345678";
  input.status.models = {{.name = "bac_gt_abcdefgh", .capabilities = {"K7MP-Q2XW"}}};
  input.status.site = {.last_error = "ticket=abcdefgh"};

  const Json report = build_diagnostics_report(input);
  const JsonArray& logs = report.at("logs").as_array();
  ASSERT_EQ(logs.size(), 500u);
  EXPECT_EQ(logs.front(), "1");
  EXPECT_EQ(logs.back(), "sent [REDACTED]");
  EXPECT_EQ(report.at_pointer("/ollama/models/0/name"), "[REDACTED]");
  EXPECT_EQ(report.at_pointer("/ollama/models/0/capabilities/0"), "[REDACTED]");
  EXPECT_EQ(report.at_pointer("/wordpress/current/last_error"), "ticket=[REDACTED]");
}

TEST(DiagnosticsReport, TellsOnlyTheExactDefaultOllamaAddressAsDefault) {
  const std::pair<std::string, bool> cases[] = {
      {"http://127.0.0.1:11434", true},
      {"http://127.0.0.1:11434/", false},
      {"http://[::1]:11434", false},
  };
  for (const auto& [url, is_default] : cases) {
    const Json report = build_diagnostics_report({.config = {.ollama_url = url}});
    EXPECT_EQ(report.at_pointer("/ollama/url_is_default"), is_default) << url;
  }
}

TEST(DiagnosticsReport, IsStampedWithoutTrailingZeros) {
  for (const char* stamp : {"2026-01-02T03:00:00Z", "2026-01-02T03:04:50.5Z",
                            "2026-01-02T03:04:05.000001Z", "2026-01-02T03:04:05.000000001Z",
                            "1678-01-01T00:00:00.123456789Z", "2261-12-31T23:59:59.99999999Z"}) {
    EXPECT_EQ(build_diagnostics_report({.time = wall_time_of(stamp)}).at("generated_at"), stamp);
  }
  EXPECT_EQ(diagnostics_file_name(wall_time_of("2026-01-02T03:04:05.9Z")),
            "brisal-ai-connector-diagnose-20260102-030405.json");
}

}  // namespace
}  // namespace brisal_connector_core
