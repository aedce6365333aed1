// The graph of nodes that ComfyUI runs for one job.
#pragma once

#include <string_view>

#include "base/json.hpp"
#include "image_jobs/error.hpp"
#include "image_jobs/workflow/workflow.hpp"

namespace brisal_connector_core {

/// The node of either graph that saves the picture.
inline constexpr std::string_view output_node_id = "60";

/// Refuses a request outside the recipe's limits, and a job id that is no canonical UUID.
ImageResult<JsonObject> build_prompt_graph(const ImageWorkflow& workflow,
                                           const TextToImageSpec& spec, std::string_view job_id);

}  // namespace brisal_connector_core
