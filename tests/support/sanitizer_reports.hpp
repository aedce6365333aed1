// Brings the reports of a child whose environment is cleared to where the test step reads them.
// No option tells that child's sanitizers where to write, so it writes "sanitizer-report.PID" into
// a folder of the test's, which the test removes when it ends.
#pragma once

#include <filesystem>
#include <optional>

namespace brisal_connector_core {

/// "…/sanitizer-report.PID", the file where this process's sanitizers write, or nothing when
/// they write to the standard error or the build has none.
std::optional<std::filesystem::path> own_sanitizer_report_path();

/// Copies each child's "sanitizer-report.PID" in `folder` to where ours go: beside our own file,
/// with its process id after ours, or onto the standard error.
void hand_on_sanitizer_reports(const std::filesystem::path& folder);

}  // namespace brisal_connector_core
