// What the user can do about an image store that cannot help itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/record.hpp"
#include "base/task.hpp"
#include "image_jobs/error.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

struct MaintenanceStatus {
  /// An action must name it, so that one decided on an outdated view is refused.
  std::string revision = {};
  bool needs_recovery = false;
  bool can_switch = false;
  std::uint64_t cleanup_count = 0;
  std::vector<JobSummary> jobs = {};
};
BOOST_DESCRIBE_STRUCT(MaintenanceStatus, (),
                      (revision, needs_recovery, can_switch, cleanup_count, jobs))

struct MaintenanceRequest {
  std::string revision;
  /// "recover", "cleanup", or with a job's `id` "poll" or "cancel".
  std::string action;
  std::string id;
  bool acknowledged = false;
};

/// Empty while an image check runs, and `CapacityBusy` while the store is in use.
Task<ImageResult<MaintenanceStatus>> image_maintenance_status(ConnectorRuntime& runtime);

Task<ImageResult<>> run_image_maintenance(ConnectorRuntime& runtime, MaintenanceRequest request);

}  // namespace brisal_connector_core
