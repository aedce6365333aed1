/*
 * Keeps the image jobs and grants of one installation in a journal, beside the ComfyUI client, the
 * workflow and the guard that they depend on. Access goes through two templates: read checks
 * ownership and looks at the snapshot, and change edits a copy, persists it and tells the guard
 * what is queued. The public methods are mostly small functions handed to these two. Opening runs
 * in a fixed order: the guard learns that a check has begun, the journal is recovered, running
 * jobs are adopted, and only then is the check reset. A grant holds only for the workflow and
 * endpoint it was recorded with, so switching the model ends its use.
 */
#include "image_jobs/store.hpp"

#include "base/crypto.hpp"
#include "base/event_loop.hpp"
#include "base/scope_exit.hpp"
#include "guard/machine_guard.hpp"
#include "image_jobs/journal/changes.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

/// Stands in the guard for a change of the model, as a job's id does for the job.
constexpr std::string_view model_switch_id = "local-model-maintenance";

// Returns a copy, so callers can change the job freely; nothing reaches the journal until they
// pass it to update_job.
ImageResult<Job> copy_of_job(const Snapshot& snapshot, std::string_view id) {
  const auto found = snapshot.jobs.find(id);
  if (found == snapshot.jobs.end()) return fail(JobUnavailable);
  return found->second;
}

Task<ImageResult<ImageStore>> recover_and_build(const Path& image_dir,
                                                const ApprovedImageSetup& setup,
                                                const RecoveryMode& mode,
                                                std::string_view installation, MachineGuard& guard,
                                                std::optional<File> writer_lock) {
  // The client and the workflow are made first, so an unusable setup fails before the guard or the
  // journal is touched.
  auto backend = setup_backend_client(setup.endpoint);
  if (!backend) co_return fail(backend);
  auto workflow = workflow_for_setup(setup);
  if (!workflow) co_return fail(workflow);
  // Takes the lock by reference and may use it to open the journal. The recovery below moves the
  // same lock away, so the two cannot change places.
  co_await begin_image_check(guard, image_dir, writer_lock);
  auto journal = co_await offload([&] {
    return recover_image_store(journal_dir_of(image_dir), mode, installation,
                               std::move(writer_lock));
  });
  if (!journal) co_return fail(journal);
  co_return co_await ImageStore::build(std::move(*journal), std::move(*backend),
                                       std::move(*workflow), guard);
}

}  // namespace

// The guard is kept as a reference and must outlive the store; the other three are owned.
ImageStore::ImageStore(JournalHandle journal, ComfyClient backend, ImageWorkflow workflow,
                       MachineGuard& guard)
    : journal_(std::move(journal)),
      backend_(std::move(backend)),
      workflow_(std::move(workflow)),
      guard_(guard) {}

// Takes the function by value, so it lives in this coroutine's frame. What it captures by
// reference does not: a method that captures locals or parameters that way must await the read
// itself, while one that returns the task directly has to capture by value.
template <class Read>
auto ImageStore::read(Read read_snapshot) const
    -> Task<std::invoke_result_t<Read&, const Snapshot&>> {
  co_return co_await offload([&]() -> std::invoke_result_t<Read&, const Snapshot&> {
    // Asked before each access, so a store that has lost its journal to another owner stops with
    // an error and does not work on an old snapshot.
    if (const auto owned = journal_.check_store_owner(); !owned) return fail(owned);
    return read_snapshot(journal_.snapshot());
  });
}

template <class Edit>
auto ImageStore::change(Edit edit_snapshot) -> Task<std::invoke_result_t<Edit&, Snapshot&>> {
  // The parameter is a Snapshot by value, which makes the copy that the edit works on. If the edit
  // fails, the copy is dropped and the journal stays as it was.
  auto outcome = co_await read([&](Snapshot next) {
    auto edited = edit_snapshot(next);
    if (!edited) return edited;
    // An edit counts only once it is saved. If saving fails, its result is replaced by that error,
    // so callers never see success for a change that is not on record.
    if (const auto saved = journal_.persist(std::move(next)); !saved) edited = fail(saved);
    return edited;
  });
  // Done after failures too. The guard is given the set that the journal holds now, not the one
  // the edit aimed for.
  sync_queued_jobs();
  co_return outcome;
}

Task<ImageResult<ImageStore>> ImageStore::build(JournalHandle journal, ComfyClient backend,
                                                ImageWorkflow workflow, MachineGuard& guard) {
  // The guard is told before it is asked to adopt the running jobs below.
  if (journal.reopened()) guard.mark_reopened();
  ImageStore store(std::move(journal), std::move(backend), std::move(workflow), guard);
  // Jobs that the journal lists as running may still occupy the machine. If the guard cannot take
  // them on, the store is not opened.
  if (!guard.adopt_active_jobs(store.journal_.snapshot().running_ids())) {
    co_return fail(CapacityBusy);
  }
  // Goes through read to have the ownership checked before the directory is made; the snapshot
  // itself is not needed.
  const auto prepared = co_await store.read(
      [&](const Snapshot&) { return as_store_result(ensure_private_dir(store.results_dir())); });
  if (!prepared) co_return fail(prepared);
  store.sync_queued_jobs();
  // Comes last, so an earlier failure leaves the check standing and open_image_store can ask for a
  // review.
  guard.reset_check();
  co_return std::move(store);
}

// Attaches a setup without changing the model: it must lead to the revision already in use. From
// then on start_job compares the setup's files before each start.
Task<ImageResult<>> ImageStore::adopt_approved_setup(ApprovedImageSetup setup) {
  const auto workflow = workflow_for_setup(setup);
  if (!workflow) co_return fail(workflow);
  // The revision is compared first, so the files are looked at only when it matches.
  if (workflow->revision != workflow_.revision ||
      !co_await offload([&] { return setup_files_unchanged(setup); })) {
    co_return fail(JobConflict);
  }
  setup_ = std::move(setup);
  co_return {};
}

// Works in three stages: claim an idle machine, prepare all that can fail, then save and swap.
// Until the setup is saved, the old client and workflow stay in place.
Task<ImageResult<>> ImageStore::switch_model(ApprovedImageSetup setup, const Path& image_dir) {
  if (!co_await offload([&] { return setup_files_unchanged(setup); })) co_return fail(CapacityBusy);
  const auto idle = co_await image_journal_idle();
  if (!idle) co_return fail(idle);
  // The switch claims the machine under its own id, as a job would, so no image job can be
  // admitted beside it. The journal is asked first, because a running job already rules the switch
  // out.
  if (!*idle || guard_.admit_image_start(model_switch_id, {.ignore_check = true}) !=
                    ImageStartVerdict::Admitted) {
    co_return fail(CapacityBusy);
  }
  // Set up after the admission, so a refused switch does not release a place that it never got. It
  // runs on the later failures and on success.
  const ScopeExit free_machine([&] { guard_.forget_job(model_switch_id); });

  auto backend = setup_backend_client(setup.endpoint);
  if (!backend) co_return fail(backend);
  auto workflow = workflow_for_setup(setup);
  if (!workflow) co_return fail(workflow);
  // Grants end before the new setup is saved. If saving then fails, sites need new grants although
  // the old model stays; the reverse order could leave a saved new setup beside grants given for
  // the old one.
  if (const auto ended = co_await change(deactivate_all_grants); !ended) co_return ended;
  // Once begun, the saving is carried through even if the caller goes away.
  const auto saved =
      co_await uninterrupted(offload([&] { return save_approved_setup(setup, image_dir); }));
  if (!saved) co_return saved;

  // Nothing from here to the end awaits, so no other task on this thread can see the new client
  // together with the old workflow.
  backend_ = std::move(*backend);
  workflow_ = std::move(*workflow);
  setup_ = std::move(setup);
  // What was verified under the old workflow must not vouch for results under the new one.
  verified_pictures_.clear();
  guard_.reset_check();
  co_return {};
}

Task<> ImageStore::close() {
  co_await offload([&] { journal_.close(); });
}

// Hashes the serialized snapshot, so two digests can be compared to tell whether the journal has
// changed.
Task<ImageResult<std::string>> ImageStore::journal_digest() const {
  return read([](const Snapshot& snapshot) -> ImageResult<std::string> {
    return sha256_hex(serialize_snapshot(snapshot));
  });
}

// Looks at the running ids alone and does not consult the set of queued ones.
Task<ImageResult<bool>> ImageStore::image_journal_idle() const {
  return read(
      [](const Snapshot& snapshot) -> ImageResult<bool> { return snapshot.running_ids().empty(); });
}

Task<ImageResult<std::vector<JobSummary>>> ImageStore::list_job_summaries() const {
  return read([](const Snapshot& snapshot) -> ImageResult<std::vector<JobSummary>> {
    std::vector<JobSummary> summaries;
    summaries.reserve(snapshot.jobs.size());
    for (const auto& [id, job] : snapshot.jobs) {
      summaries.push_back({status_of(job), job.binding.product, job.holds_capacity()});
    }
    return summaries;
  });
}

// Uses the same list as sweep_image_journal, so for an unchanged journal and the same time both
// arrive at the same number.
Task<ImageResult<std::uint64_t>> ImageStore::count_removable_jobs(UnixSeconds now) const {
  return read([now](const Snapshot& snapshot) -> ImageResult<std::uint64_t> {
    return list_removable_jobs(snapshot, now).size();
  });
}

// A missing grant and one no longer in force give the same error, so the caller cannot tell them
// apart.
Task<ImageResult<>> ImageStore::find_grant(const Binding& binding, UnixSeconds now) const {
  co_return co_await read([&](const Snapshot& snapshot) -> ImageResult<> {
    const ImageGrant* grant = snapshot.grant_of(binding);
    if (!grant || !is_in_force(*grant, now)) return fail(JobUnavailable);
    return {};
  });
}

Task<ImageResult<std::vector<ConfirmedGrant>>> ImageStore::list_active_grants(
    std::string_view connector, std::string_view site, std::optional<std::string_view> product,
    UnixSeconds now) const {
  co_return co_await read(
      [&](const Snapshot& snapshot) -> ImageResult<std::vector<ConfirmedGrant>> {
        std::vector<ConfirmedGrant> grants;
        for (const auto& [key, grant] : snapshot.grants) {
          const Binding& binding = grant.binding;
          // No product means that all products of the site are listed. Grants made for another
          // workflow or endpoint are left out even if their time has not run out.
          if (binding.connector == connector && binding.site == site &&
              (!product || binding.product == *product) && is_in_force(grant, now)) {
            grants.push_back(confirmed(grant));
          }
        }
        return grants;
      });
}

Task<ImageResult<ConfirmedGrant>> ImageStore::record_grant(const Binding& binding,
                                                           UnixSeconds expires_at,
                                                           UnixSeconds now) {
  // Ties the grant to the present workflow and endpoint. is_in_force compares both later, so the
  // grant lapses when either changes.
  const ImageGrant grant{.binding = binding,
                         .workflow = workflow_.revision,
                         .endpoint = backend_.endpoint_digest(),
                         .expires_at = expires_at,
                         .active = true};
  const auto recorded =
      co_await change([&](Snapshot& next) { return insert_grant(next, grant, now); });
  if (!recorded) co_return fail(recorded);
  co_return confirmed(grant);
}

// The grant is ended and saved before files are removed. If a removal fails, the error is returned
// and some results may remain, but the grant is already inactive.
Task<ImageResult<>> ImageStore::revoke_grant(const Binding& binding) {
  const auto revoked =
      co_await change([&](Snapshot& next) { return deactivate_grant(next, binding); });
  if (!revoked) co_return revoked;
  co_return co_await read([&](const Snapshot& snapshot) -> ImageResult<> {
    for (const auto& [id, job] : snapshot.jobs) {
      // Compares the whole binding, so results that belong to another revision of the same grant
      // are kept.
      if (job.binding != binding) continue;
      if (const auto removed = remove_result_dir(results_dir(), id, verified_pictures_); !removed)
        return removed;
    }
    return {};
  });
}

Task<ImageResult<Job>> ImageStore::find_any_job(std::string_view id) const {
  return read([id](const Snapshot& snapshot) { return copy_of_job(snapshot, id); });
}

// A job of another binding gives the same error as an id that does not exist, so a site learns
// nothing about the jobs of others.
Task<ImageResult<Job>> ImageStore::find_job(const Binding& binding, std::string_view id) const {
  auto job = co_await find_any_job(id);
  if (job && job->binding != binding) co_return fail(JobUnavailable);
  co_return job;
}

Task<ImageResult<Job>> ImageStore::find_granted_job(const Binding& binding, std::string_view id,
                                                    UnixSeconds now) const {
  if (const auto granted = co_await find_grant(binding, now); !granted) co_return fail(granted);
  co_return co_await find_job(binding, id);
}

Task<ImageResult<Job>> ImageStore::submit_job(const Binding& binding, std::string key,
                                              TextToImageSpec spec, UnixSeconds now,
                                              std::uint64_t ttl_seconds) {
  if (const auto granted = co_await find_grant(binding, now); !granted) co_return fail(granted);
  // Limits depend on the recipe of the current workflow and are tested before the journal is
  // changed, so a specification that exceeds them leaves no trace.
  if (const auto fits = check_recipe_limits(recipe_of(workflow_), spec); !fits)
    co_return fail(fits);
  JobRequest request{binding, std::move(key), std::move(spec), workflow_.revision, ttl_seconds};
  // The request is moved into the insertion, which is fine because change calls the edit at most
  // once.
  co_return co_await change(
      [&](Snapshot& next) { return insert_job(next, std::move(request), now); });
}

Task<ImageResult<Job>> ImageStore::update_job(Job job) {
  co_return co_await change([&](Snapshot& next) { return replace_job(next, std::move(job)); });
}

// The new state follows from the present one through state_after_cancel. This is no coroutine, so
// the job is handed on by value and nothing here has to outlive the call.
Task<ImageResult<Job>> ImageStore::request_job_cancel(Job job) {
  job.state = state_after_cancel(job.state);
  return update_job(std::move(job));
}

// Since change goes through read, ownership is checked before files are deleted, and the journal
// is saved only after the whole edit has succeeded.
Task<ImageResult<std::uint64_t>> ImageStore::sweep_image_journal(UnixSeconds now) {
  co_return co_await change([&](Snapshot& next) -> ImageResult<std::uint64_t> {
    // The files go first: a job without its result is swept next time, a result without its job
    // would stay for ever.
    const JobIds removable = list_removable_jobs(next, now);
    // Stops at the first directory that cannot be removed. The journal then still lists all these
    // jobs, including those whose files are already gone, and a later sweep takes them up again.
    for (const std::string& id : removable) {
      if (const auto removed = remove_result_dir(results_dir(), id, verified_pictures_); !removed)
        return fail(removed);
    }
    if (const auto cleared = remove_staging_dirs(results_dir()); !cleared) return fail(cleared);
    if (const auto swept = sweep_snapshot(next, now); !swept) return fail(swept);
    // Counted from the list made before the sweep, as the jobs are no longer in the snapshot by
    // now.
    return removable.size();
  });
}

// Tells the guard the queued jobs first and then drops this one unless it is among the running
// ids. Calling it for a job that still runs therefore does no harm, which lets callers do so on
// every way out.
void ImageStore::tidy_guard(const std::string& job_id) const {
  sync_queued_jobs();
  if (!journal_.snapshot().running_ids().contains(job_id)) guard_.forget_job(job_id);
}

// Three conditions must hold together: the grant lasts at this time, its workflow is the current
// one, and so is its endpoint.
bool ImageStore::is_in_force(const ImageGrant& grant, UnixSeconds now) const {
  return grant.lasts(now) && grant.workflow == workflow_.revision &&
         grant.endpoint == backend_.endpoint_digest();
}

// The model comes from the current workflow and not from the grant. That is correct because
// callers pass a grant just recorded or found in force, whose revision is the current one.
ConfirmedGrant ImageStore::confirmed(const ImageGrant& grant) const {
  return {.grant = grant.binding.grant,
          .grant_revision = grant.binding.grant_revision,
          .product = grant.binding.product,
          .workflow_revision = grant.workflow,
          .model = workflow_.model,
          .expires_at = grant.expires_at};
}

void ImageStore::sync_queued_jobs() const {
  guard_.set_queued_jobs(journal_.snapshot().queued_ids());
}

// The guard is told of the check before the journal is read, so it knows of it during the wait. A
// journal that cannot be opened is not reported here; the guard then gets no jobs from it.
Task<> begin_image_check(MachineGuard& guard, const Path& image_dir,
                         std::optional<File>& writer_lock) {
  guard.note_check_start();
  auto jobs =
      co_await offload([&] { return open_journal_locked(journal_dir_of(image_dir), writer_lock); });
  if (jobs) guard.load_journal_jobs(jobs->running, std::move(jobs->queued));
}

Task<ImageResult<ImageStore>> open_image_store(const Path& image_dir,
                                               const ApprovedImageSetup& setup, RecoveryMode mode,
                                               std::string_view installation, MachineGuard& guard,
                                               std::optional<File> writer_lock) {
  auto store = co_await recover_and_build(image_dir, setup, mode, installation, guard,
                                          std::move(writer_lock));
  // Whatever step failed, the guard is given the error's code and asked to require a review, so a
  // failed opening does not pass for a store without jobs.
  if (!store) guard.require_review(image_error_code_str(store.error()));
  co_return store;
}

}  // namespace brisal_connector_core
