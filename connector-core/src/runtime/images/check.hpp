// The image check: it follows every start in the background, and opens the store if all is well.
#pragma once

#include "base/task.hpp"
#include "image_jobs/error.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// The quick part, which precedes the first request: the guard learns which jobs hold the machine.
Task<> prepare_image_check(ConnectorRuntime& runtime);

/// Runs the check, which may take minutes, and records and publishes its outcome.
Task<> image_setup_task(ConnectorRuntime& runtime);

/// Runs the check again for the user, as long as the store is not open.
Task<ImageResult<>> recheck_image_files(ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
