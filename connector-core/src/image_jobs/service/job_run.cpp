/*
 * Moves a job through its states by asking ComfyUI and writing each answer to the store. start_job
 * finds the job, gets the guard's admission, builds the graph and submits it; refresh_job_state
 * reads history and queue; cancel_job records the wish first and then passes it on. A state that
 * matters is stored before the call that depends on it, so a broken wait leaves a record to go on
 * from. The guard is tidied on the way out, which gives the machine back when the job no longer
 * runs.
 */
#include "image_jobs/service/job_run.hpp"

#include <algorithm>

#include "base/event_loop.hpp"
#include "base/scope_exit.hpp"
#include "guard/machine_guard.hpp"
#include "image_jobs/workflow/prompt_graph.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

// Upper bound in seconds for the wait named to the guard, however long the job still has to live.
constexpr std::uint64_t max_start_wait_secs = 120;

// The grant and the setup's files are checked before the job's own state, so a start never relies
// on files that have changed since they were approved. A store without a setup skips the file
// check.
Task<ImageResult<Job>> find_startable_job(ImageStore& store, const Binding& binding,
                                          std::string_view id, UnixSeconds now) {
  auto job = co_await store.find_granted_job(binding, id, now);
  if (!job) co_return job;
  const auto& setup = store.setup();
  if (setup && !co_await offload([&] { return setup_files_unchanged(*setup); })) {
    co_return fail(JobUnavailable);
  }
  if (job->state != JobState::Queued) co_return fail(JobStateInvalid);
  if (now < job->expires_at) co_return job;
  // An expired job is still queued here, so it is cancelled in the journal before the error is
  // returned. Otherwise it would go on counting as waiting in the guard.
  const auto cancelled = co_await store.request_job_cancel(std::move(*job));
  co_return fail(cancelled ? JobExpired : cancelled.error());
}

ImageResult<> admit(MachineGuard& guard, const Job& job, bool rush, UnixSeconds now) {
  // The difference is unsigned and would wrap for an expired job; find_startable_job has ruled
  // that out. With 45 seconds left the wait is 45, with 4000 left it is 120.
  const std::chrono::seconds wait(std::min(job.expires_at - now, max_start_wait_secs));
  const ImageStartVerdict verdict = guard.admit_image_start(job.id, {.rush = rush, .wait = wait});
  if (verdict == ImageStartVerdict::Admitted) return {};
  return fail(verdict == ImageStartVerdict::Waiting ? TextFirst : CapacityBusy);
}

Task<ImageResult<Job>> submit_to_comfyui(ImageStore& store, Job queued, JsonObject graph) {
  queued.state = JobState::Submitting;
  queued.endpoint = store.backend().endpoint_digest();
  // Stored before ComfyUI hears of the prompt. If this fails, nothing has been sent; if the
  // process ends later, the journal shows that a submission was under way.
  auto job = co_await store.update_job(std::move(queued));
  if (!job) co_return job;

  if (auto prompt_id = co_await store.backend().submit(std::move(graph))) {
    job->state = JobState::Pending;
    job->prompt_id = std::move(*prompt_id);
  } else {
    // A refusal proves that no prompt exists, so the job has failed. After another failure, such
    // as a lost reply, the prompt may be there all the same, and the job must not be written off.
    job->state = prompt_id.error() == SubmitFailure::Refused ? JobState::Failed : JobState::Unknown;
  }
  co_return co_await store.update_job(std::move(*job));
}

ImageResult<> note_outcome(Job& job, const PromptOutcome& outcome) {
  if (outcome.filename) {
    // The name has to fit this job's id before it is kept, because it is later used for the
    // download. On a mismatch the job is left as it was.
    if (!is_output_png_name(*outcome.filename, job.id)) return fail(BackendUnconfirmed);
    job.state = JobState::Ready;
    job.outputs = {{*outcome.filename}};
  } else {
    // An interruption counts as cancelled only if this job was asked to cancel; one caused
    // elsewhere is a failure. A finished picture beats a pending cancel, as the branch above sets
    // Ready in either case.
    const bool as_asked = job.state == JobState::CancelRequested && outcome.interrupted;
    job.state = as_asked ? JobState::Cancelled : JobState::Failed;
  }
  job.compute_ms = outcome.compute_ms;
  return {};
}

// A requested cancel is not overwritten by Pending or Running. It turns into Cancelled once
// ComfyUI has acknowledged it and the prompt has left the queue; without the acknowledgement,
// absence proves nothing and the request stands.
JobState state_at(QueuePlace place, const Job& job) {
  if (job.state == JobState::CancelRequested) {
    return place == QueuePlace::Absent && job.cancel_dispatched ? JobState::Cancelled : job.state;
  }
  if (place == QueuePlace::Absent) return JobState::Unknown;
  return place == QueuePlace::Running ? JobState::Running : JobState::Pending;
}

Task<ImageResult<>> ask_backend(const ComfyClient& backend, Job& job) {
  if (job.endpoint != backend.endpoint_digest()) co_return fail(JobUnavailable);
  if (!job.prompt_id) co_return fail(BackendUnconfirmed);
  // History comes first because it holds the final outcome. A prompt that ends between the two
  // questions is found in neither and becomes Unknown, which a later poll can correct from the
  // history.
  const auto history = co_await backend.history(*job.prompt_id);
  if (!history) co_return fail(history);
  if (const auto& outcome = *history) co_return note_outcome(job, *outcome);

  const auto place = co_await backend.queue_place(*job.prompt_id);
  if (!place) co_return fail(place);
  job.state = state_at(*place, job);
  co_return {};
}

Task<bool> can_dispatch_cancel(const ComfyClient& backend, const Job& job) {
  // The operands are evaluated from left to right, so ComfyUI is asked about its support only when
  // the job itself is ready for a cancel to be sent.
  co_return job.state == JobState::CancelRequested && !job.cancel_dispatched && job.prompt_id &&
      job.endpoint == backend.endpoint_digest() && co_await backend.supports_cancel();
}

/// Whatever goes wrong here, the request to cancel stays recorded and can be repeated.
Task<> dispatch_backend_cancel(ImageStore& store, Job job) {
  if (!job.prompt_id) co_return;
  const auto cancelled = co_await store.backend().cancel(*job.prompt_id);
  if (!cancelled) co_return;
  // A false answer leaves the job open for another attempt. The same holds if the update below
  // fails, since the stored job then still says that nothing was dispatched.
  job.cancel_dispatched = *cancelled;
  std::ignore = co_await store.update_job(std::move(job));
}

}  // namespace

Task<ImageResult<Job>> start_job(ImageStore& store, const Binding& binding, std::string_view id,
                                 bool rush, UnixSeconds now) {
  const auto job = co_await find_startable_job(store, binding, id, now);
  if (!job) co_return job;
  if (const auto admitted = admit(store.guard(), *job, rush, now); !admitted) {
    co_return fail(admitted);
  }
  // Set up only after admission, so that from here on each way out, a conflict or a bad graph
  // included, gives up the guard's place unless the journal lists the job as running.
  const ScopeExit tidy([&] { store.tidy_guard(job->id); });

  if (job->workflow != store.workflow().revision) co_return fail(JobConflict);
  auto graph = build_prompt_graph(store.workflow(), job->spec, job->id);
  if (!graph) co_return fail(graph);
  // A prompt whose id got lost, as when the site hangs up now, would block the machine.
  co_return co_await uninterrupted(submit_to_comfyui(store, *job, std::move(*graph)));
}

Task<ImageResult<Job>> refresh_job_state(ImageStore& store, Job job) {
  // The id is copied because the job is moved away before this runs. It also runs for a job that
  // holds no capacity, which clears a leftover place in the guard.
  const ScopeExit tidy([&store, id = job.id] { store.tidy_guard(id); });
  if (!job.holds_capacity()) co_return job;
  if (const auto answered = co_await ask_backend(store.backend(), job); !answered) {
    co_return fail(answered);
  }
  co_return co_await store.update_job(std::move(job));
}

Task<ImageResult<Job>> cancel_job(ImageStore& store, Job job) {
  const auto requested = co_await store.request_job_cancel(std::move(job));
  if (!requested) co_return requested;
  store.tidy_guard(requested->id);
  if (co_await can_dispatch_cancel(store.backend(), *requested)) {
    // Without ComfyUI's acknowledgement on record, a prompt that it dropped never counts as ended.
    co_await uninterrupted(dispatch_backend_cancel(store, *requested));
  }
  // Read again, because the dispatch worked on its own copy and may have stored a newer job than
  // the one in hand.
  co_return co_await store.find_job(requested->binding, requested->id);
}

}  // namespace brisal_connector_core
