#include "image_jobs/service/job_review.hpp"

#include <utility>

#include "base/scope_exit.hpp"
#include "image_jobs/service/job_run.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

/// Without its prompt's id, any prompt in the queue might be the job's.
Task<ImageResult<Job>> give_up_unconfirmed_job(ImageStore& store, Job job) {
  if (job.endpoint != store.backend().endpoint_digest()) co_return fail(JobUnavailable);
  const auto queue = co_await store.backend().queue();
  const auto empty = queue ? queue_is_empty(*queue) : fail(queue);
  if (!empty) co_return fail(empty);
  if (!*empty) co_return fail(CapacityBusy);
  job.state = JobState::Failed;
  co_return co_await store.update_job(std::move(job));
}

/// ComfyUI moves a finished prompt from its queue into its history at once, so a prompt found in
/// neither, asked in that order, was forgotten, as by a restart, and will never run.
Task<ImageResult<Job>> settle_uncertain_job(ImageStore& store, Job job) {
  if (!job.prompt_id) co_return fail(BackendUnconfirmed);
  const auto queue = co_await store.backend().queue();
  const auto queued = queue ? queue_holds(*queue, *job.prompt_id) : fail(queue);
  if (!queued) co_return fail(queued);
  if (*queued) co_return fail(CapacityBusy);
  // It may have ended since it was first looked for; the next poll reads how.
  const auto history = co_await store.backend().history(*job.prompt_id);
  if (!history) co_return fail(history);
  if (*history) co_return fail(BackendUnconfirmed);
  job.state = JobState::Unknown;
  job.execution_ended = true;
  co_return co_await store.update_job(std::move(job));
}

bool is_uncertain(const Job& job) {
  return job.holds_capacity() &&
         (job.state == JobState::Unknown || job.state == JobState::CancelRequested);
}

}  // namespace

Task<ImageResult<Job>> review_job(ImageStore& store, Job job) {
  const ScopeExit tidy([&store, id = job.id] { store.tidy_guard(id); });
  if (job.holds_capacity() && !job.prompt_id) {
    co_return co_await give_up_unconfirmed_job(store, std::move(job));
  }
  auto refreshed = co_await refresh_job_state(store, std::move(job));
  if (!refreshed || !is_uncertain(*refreshed)) co_return refreshed;
  co_return co_await settle_uncertain_job(store, std::move(*refreshed));
}

}  // namespace brisal_connector_core
