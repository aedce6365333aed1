// The check that a ComfyUI server can run a workflow. It only reads the descriptions of nodes.
#pragma once

#include "base/task.hpp"
#include "image_jobs/comfy/client.hpp"
#include "image_jobs/error.hpp"
#include "image_jobs/workflow/workflow.hpp"

namespace brisal_connector_core {

/// A z-image workflow fails with a detail that names the node and its input. A checkpoint workflow
/// fails with `JobUnavailable` when the server does not list its file, else `BackendUnconfirmed`.
Task<ImageCheckResult<>> check_workflow_nodes(const ComfyClient& client,
                                              const ImageWorkflow& workflow);

}  // namespace brisal_connector_core
