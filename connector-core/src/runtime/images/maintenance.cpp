/*
 * Reports on the image store and carries out the repairs that the user has agreed to. The status
 * reads either the closed journal directory or the open store, and the revision it gives has to
 * come back with the request and still match before a job is touched. Recovery alone starts from
 * an empty store slot: it opens the journal, checks the weight files and publishes the store,
 * which the other actions can then lock.
 */
#include "runtime/images/maintenance.hpp"

#include <algorithm>
#include <utility>

#include "base/event_loop.hpp"
#include "base/scope_exit.hpp"
#include "image_jobs/approval/file_check.hpp"
#include "image_jobs/service/job_review.hpp"
#include "image_jobs/service/job_run.hpp"
#include "image_jobs/store.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

Task<ImageResult<MaintenanceStatus>> status_of_closed_store(const ImageState& images) {
  const auto revision =
      co_await offload([&] { return store_fingerprint(journal_dir_of(images.dir)); });
  if (!revision) co_return fail(revision);
  // `can_switch` and the job list keep their defaults, false and empty, since they are read from
  // an open store. This fingerprint is what `recover` passes on as the one that the user reviewed.
  co_return MaintenanceStatus{.revision = *revision, .needs_recovery = images.error.has_value()};
}

Task<ImageResult<MaintenanceStatus>> status_of_open_store(const ImageStore& store,
                                                          UnixSeconds now) {
  const auto revision = co_await store.journal_digest();
  if (!revision) co_return fail(revision);
  const auto removable = co_await store.count_removable_jobs(now);
  if (!removable) co_return fail(removable);
  const auto jobs = co_await store.list_job_summaries();
  if (!jobs) co_return fail(jobs);
  // With no jobs at all `none_of` is true, so an empty journal allows a switch, while one job out
  // of three that holds capacity is enough to forbid it.
  co_return MaintenanceStatus{
      .revision = *revision,
      .can_switch = std::ranges::none_of(*jobs, &JobSummary::holds_capacity),
      .cleanup_count = *removable,
      .jobs = *jobs};
}

/// A store whose weight files fail their check is opened all the same, since that is the only way
/// to settle its jobs and switch the model. The guard's review then keeps it from starting any.
Task<ImageResult<>> recover(ConnectorRuntime& runtime, std::string reviewed_fingerprint) {
  ImageState& images = runtime.images;
  MachineGuard& guard = runtime.gateway.guard;
  const auto gate = co_await images.check_gate.lock();
  // With the gate held, nobody else who keeps to it can fill the slot between this look and the
  // publishing below.
  if (runtime.gateway.image_store.is_filled()) co_return fail(JobConflict);
  const auto loaded = co_await offload([&] { return load_approved_setup(images.dir); });
  if (!loaded) co_return fail(loaded);
  const auto& setup = *loaded;
  if (!setup) co_return fail(JobUnavailable);

  // A copy, since a configuration change during the opening would replace the record that it comes
  // from.
  const std::string installation = runtime.config->connector_id;
  auto store = co_await open_image_store(
      images.dir, *setup, ConfirmedRecovery{std::move(reviewed_fingerprint)}, installation, guard,
      std::exchange(images.writer_lock, {}));
  if (!store) co_return fail(store);

  // Opening has told the guard that all is well, which only a complete success leaves true.
  const auto ask_for_review = [&] { guard.require_review(image_error_code_str(JobUnavailable)); };
  ScopeExit review_on_failure(ask_for_review);
  const auto checked = co_await offload(
      [&](const std::stop_token& stop) { return check_local_image_files(images.dir, stop); });
  // Two things can be missing: the check itself may fail, or it may succeed without confirming a
  // set-up. Both count as unverified.
  const auto* confirmed = checked ? &*checked : nullptr;
  const bool verified = confirmed && *confirmed;
  if (!verified) {
    ask_for_review();
  } else if (const auto adopted = co_await store->adopt_approved_setup(**confirmed); !adopted) {
    co_return adopted;
  }
  const auto published = runtime.gateway.image_store.publish(std::move(*store));
  if (!published) co_return published;
  // This only drops the request on the way out; one already made for unverified files is not taken
  // back.
  review_on_failure.dismiss();

  images.setup = setup;
  // While this is set, a preview is refused unless it replaces the model.
  images.error = verified ? std::nullopt : std::optional(JobUnavailable);
  send_runtime_signal(runtime, RuntimeSignal::ImagesChanged);
  co_return {};
}

Task<ImageResult<>> maintain(ImageStore& store, const MaintenanceRequest& request,
                             UnixSeconds now) {
  const auto revision = co_await store.journal_digest();
  if (!revision) co_return fail(revision);
  // A request based on a status from before the journal changed carries an older digest, and is
  // refused before its action is even looked at.
  if (*revision != request.revision) co_return fail(JobConflict);
  if (request.action == "cleanup") {
    const auto swept = co_await store.sweep_image_journal(now);
    if (!swept) co_return fail(swept);
    co_return {};
  }
  if (request.action != "poll" && request.action != "cancel") co_return fail(InputInvalid);

  auto job = co_await store.find_any_job(request.id);
  if (!job) co_return fail(job);
  const auto act = request.action == "poll" ? review_job : cancel_job;
  const auto changed = co_await act(store, std::move(*job));
  if (!changed) co_return fail(changed);
  co_return {};
}

}  // namespace

Task<ImageResult<MaintenanceStatus>> image_maintenance_status(ConnectorRuntime& runtime) {
  if (runtime.images.check_running) co_return MaintenanceStatus();
  if (!runtime.gateway.image_store.is_filled()) {
    co_return co_await status_of_closed_store(runtime.images);
  }
  const auto store = runtime.gateway.image_store.try_lock();
  if (!store) co_return fail(store);
  co_return co_await status_of_open_store(**store, unix_seconds(runtime.gateway.clock));
}

Task<ImageResult<>> run_image_maintenance(ConnectorRuntime& runtime, MaintenanceRequest request) {
  const auto turn = co_await runtime.connection_lock.lock();
  if (!request.acknowledged) co_return fail(InputInvalid);
  // Recovery branches off before the lock on the store, as it needs the slot to be empty.
  if (request.action == "recover") co_return co_await recover(runtime, std::move(request.revision));
  const auto store = co_await runtime.gateway.image_store.lock();
  if (!store) co_return fail(store);
  co_return co_await maintain(**store, request, unix_seconds(runtime.gateway.clock));
}

}  // namespace brisal_connector_core
