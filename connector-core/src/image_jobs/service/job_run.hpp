// A job's way through ComfyUI. Nothing watches ComfyUI: a job moves only when somebody asks.
#pragma once

#include "base/task.hpp"
#include "image_jobs/store.hpp"

namespace brisal_connector_core {

/// Hands a queued job to ComfyUI if the guard lets it start; `rush` puts it before text work. What
/// ComfyUI makes of it shows in the job's state, not as an error.
Task<ImageResult<Job>> start_job(ImageStore& store, const Binding& binding, std::string_view id,
                                 bool rush, UnixSeconds now);

/// Asks ComfyUI where a job that holds capacity stands, stores the answer and tidies the guard.
Task<ImageResult<Job>> refresh_job_state(ImageStore& store, Job job);

/// Records the request and tidies the guard, then passes it on if ComfyUI will hear it.
Task<ImageResult<Job>> cancel_job(ImageStore& store, Job job);

}  // namespace brisal_connector_core
