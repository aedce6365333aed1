// The open image job store: the journal, the results, and the back end that its jobs run on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/task.hpp"
#include "image_jobs/approval/setup.hpp"
#include "image_jobs/comfy/client.hpp"
#include "image_jobs/journal/recovery.hpp"
#include "image_jobs/results/result_files.hpp"
#include "image_jobs/workflow/workflow.hpp"

namespace brisal_connector_core {

class MachineGuard;

/// Used by one task at a time, which `ImageStoreSlot` sees to; its disk work runs on a worker.
/// Every operation fails with `JournalInvalid` once the store is closed or no longer owns its
/// directory. A change is on the disk before it shows, and the guard hears of the queue after it.
class ImageStore {
 public:
  /// Checks and fills the guard's view of the jobs, and marks its image check as finished.
  static Task<ImageResult<ImageStore>> build(JournalHandle journal, ComfyClient backend,
                                             ImageWorkflow workflow, MachineGuard& guard);

  [[nodiscard]] const ComfyClient& backend() const { return backend_; }
  [[nodiscard]] const ImageWorkflow& workflow() const { return workflow_; }
  /// Absent when the store was recovered over weight files that could not be confirmed.
  [[nodiscard]] const std::optional<ApprovedImageSetup>& setup() const { return setup_; }
  [[nodiscard]] Path results_dir() const { return journal_.root() / "results"; }
  [[nodiscard]] MachineGuard& guard() const { return guard_; }
  /// For the result files of this store, in the task that has the store.
  [[nodiscard]] VerifiedPictures& verified_pictures() { return verified_pictures_; }

  /// `JobConflict` unless the set-up is that of the store's workflow, with its files unchanged.
  Task<ImageResult<>> adopt_approved_setup(ApprovedImageSetup setup);
  /// Ends every grant and queued job, saves the set-up in `image_dir` and runs on it from then on.
  /// `CapacityBusy` while image or text work has the machine, or when the files have changed.
  Task<ImageResult<>> switch_model(ApprovedImageSetup setup, const Path& image_dir);
  Task<> close();

  /// Changes whenever the journal does.
  Task<ImageResult<std::string>> journal_digest() const;
  /// Whether no job holds capacity.
  Task<ImageResult<bool>> image_journal_idle() const;
  Task<ImageResult<std::vector<JobSummary>>> list_job_summaries() const;
  Task<ImageResult<std::uint64_t>> count_removable_jobs(UnixSeconds now) const;

  /// Succeeds when the binding has a grant that lasts and is for this workflow and back end.
  Task<ImageResult<>> find_grant(const Binding& binding, UnixSeconds now) const;
  Task<ImageResult<std::vector<ConfirmedGrant>>> list_active_grants(
      std::string_view connector, std::string_view site, std::optional<std::string_view> product,
      UnixSeconds now) const;
  /// Grants the store's workflow and back end to the binding.
  Task<ImageResult<ConfirmedGrant>> record_grant(const Binding& binding, UnixSeconds expires_at,
                                                 UnixSeconds now);
  /// Also stops the binding's unfinished jobs and deletes their results.
  Task<ImageResult<>> revoke_grant(const Binding& binding);

  /// Whoever's job it is: for the user, never for a site.
  Task<ImageResult<Job>> find_any_job(std::string_view id) const;
  Task<ImageResult<Job>> find_job(const Binding& binding, std::string_view id) const;
  /// `find_grant`, then `find_job`.
  Task<ImageResult<Job>> find_granted_job(const Binding& binding, std::string_view id,
                                          UnixSeconds now) const;
  /// A new queued job, or the one that the same request made before.
  Task<ImageResult<Job>> submit_job(const Binding& binding, std::string key, TextToImageSpec spec,
                                    UnixSeconds now, std::uint64_t ttl_seconds);
  /// Stores a changed copy under the next revision; `JobConflict` when the copy is out of date.
  Task<ImageResult<Job>> update_job(Job job);
  /// Raises the revision even of a job that is past cancelling.
  Task<ImageResult<Job>> request_job_cancel(Job job);
  /// Removes the jobs that are due, and all that nothing needs any more. Gives their number.
  Task<ImageResult<std::uint64_t>> sweep_image_journal(UnixSeconds now);

  /// Tells the guard of the queue, and frees the machine unless the job holds capacity.
  void tidy_guard(const std::string& job_id) const;

 private:
  ImageStore(JournalHandle journal, ComfyClient backend, ImageWorkflow workflow,
             MachineGuard& guard);

  template <class Read>
  auto read(Read read_snapshot) const -> Task<std::invoke_result_t<Read&, const Snapshot&>>;
  template <class Edit>
  auto change(Edit edit_snapshot) -> Task<std::invoke_result_t<Edit&, Snapshot&>>;

  [[nodiscard]] bool is_in_force(const ImageGrant& grant, UnixSeconds now) const;
  [[nodiscard]] ConfirmedGrant confirmed(const ImageGrant& grant) const;
  void sync_queued_jobs() const;

  JournalHandle journal_;
  ComfyClient backend_;
  ImageWorkflow workflow_;
  std::optional<ApprovedImageSetup> setup_;
  MachineGuard& guard_;
  VerifiedPictures verified_pictures_;
};

/// Starts the guard's image check, and shows it the jobs of a journal that nobody else has open.
/// The journal's writer lock stays in `writer_lock`, as `open_journal_locked` leaves it.
Task<> begin_image_check(MachineGuard& guard, const Path& image_dir,
                         std::optional<File>& writer_lock);

/// Opens the store in `image_dir` for a set-up, which it has yet to adopt. A failure also asks the
/// guard for a review. `writer_lock` is the journal's, when the caller's check holds it already.
Task<ImageResult<ImageStore>> open_image_store(const Path& image_dir,
                                               const ApprovedImageSetup& setup, RecoveryMode mode,
                                               std::string_view installation, MachineGuard& guard,
                                               std::optional<File> writer_lock = std::nullopt);

}  // namespace brisal_connector_core
