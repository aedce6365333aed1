// Every way in which a snapshot changes. One that fails may leave the snapshot half changed, so
// they are made on a copy.
#pragma once

#include <cstdint>
#include <string>

#include "image_jobs/journal/snapshot.hpp"

namespace brisal_connector_core {

struct JobRequest {
  Binding binding;
  std::string key;
  TextToImageSpec spec;
  std::string workflow;
  std::uint64_t ttl_seconds = 0;
};

/// A new queued job, or the one that the same request made before.
ImageResult<Job> insert_job(Snapshot& snapshot, JobRequest request, UnixSeconds now);
/// Puts a changed copy of a job in its place, under the next revision.
ImageResult<Job> replace_job(Snapshot& snapshot, Job job);
/// The state in which a request to cancel leaves a job.
[[nodiscard]] JobState state_after_cancel(JobState state);
/// After an interrupted run nobody can tell whether ComfyUI got the jobs being handed to it.
ImageResult<> abandon_submissions(Snapshot& snapshot);

ImageResult<> insert_grant(Snapshot& snapshot, const ImageGrant& grant, UnixSeconds now);
/// Also stops the binding's unfinished jobs.
ImageResult<> deactivate_grant(Snapshot& snapshot, const Binding& binding);
/// Also cancels every queued job.
ImageResult<> deactivate_all_grants(Snapshot& snapshot);

/// The ids of the jobs that hold no capacity and have outlived themselves or their grant.
[[nodiscard]] JobIds list_removable_jobs(const Snapshot& snapshot, UnixSeconds now);
/// Removes those jobs, and the tombstones and grants that nothing needs any more.
ImageResult<> sweep_snapshot(Snapshot& snapshot, UnixSeconds now);

}  // namespace brisal_connector_core
