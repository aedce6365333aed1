// Decides whether the image service may open, and opens it.
#pragma once

#include <optional>

#include "base/task.hpp"
#include "gateway/state.hpp"
#include "image_jobs/approval/setup.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {

struct ImageBootstrapOutcome {
  /// Present whenever one could be loaded, even if it failed the check.
  std::optional<ApprovedImageSetup> setup = {};
  /// Why the user has to review the image side.
  std::optional<ImageErrorCode> reason = {};
};

/// Hashes the approved weight files and publishes the store in the gateway. The guard's image
/// check ends as ready, as off when nothing is set up, or in a review. `writer_lock` is the
/// journal's, when the caller holds it already; it is kept until the store has it.
Task<ImageBootstrapOutcome> bootstrap_image_store(const Path& image_dir, GatewayState& gateway,
                                                  std::optional<File> writer_lock);

}  // namespace brisal_connector_core
