#include "support/sanitizer_reports.hpp"

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/common_interface_defs.h>
#endif

#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>

#include "support/temp_folder.hpp"

namespace brisal_connector_core {

namespace fs = std::filesystem;

std::optional<fs::path> own_sanitizer_report_path() {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // Opens the file if it is not open yet; empty when the reports go to the standard error.
  if (std::string path = __sanitizer_get_report_path(); !path.empty()) return path;
#endif
  return std::nullopt;
}

void hand_on_sanitizer_reports(const fs::path& folder) {
  constexpr std::string_view prefix = "sanitizer-report.";
  const auto ours = own_sanitizer_report_path();
  std::error_code no_folder;
  for (const auto& entry : fs::directory_iterator(folder, no_folder)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string report = file_content(entry.path());
    // The child's id alone could name a later process's own report, which would overwrite it.
    if (ours) {
      put_file(fs::path(*ours) += "." + name.substr(prefix.size()), report);
    } else {
      std::ignore = std::fputs(report.c_str(), stderr);
    }
  }
}

}  // namespace brisal_connector_core
