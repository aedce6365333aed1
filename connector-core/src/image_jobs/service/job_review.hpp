// The user's way to free the machine from a job whose fate ComfyUI never confirmed.
#pragma once

#include "base/task.hpp"
#include "image_jobs/store.hpp"

namespace brisal_connector_core {

/// As `refresh_job_state`, but a job that stays uncertain stops holding capacity once ComfyUI's
/// queue and history show that it cannot be at work. While it may be, that is `CapacityBusy`.
Task<ImageResult<Job>> review_job(ImageStore& store, Job job);

}  // namespace brisal_connector_core
