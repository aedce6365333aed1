/*
 * Opens the store in a fixed order: prepare the directory, take the lock, judge the marker, load
 * the journal, keep a copy of what was found, then claim the directory and build the handle. The
 * marker and journal stay untouched until the takeover is allowed and any copy it calls for is
 * saved. An automatic recovery that finds a marker keeps one record of the interrupted run, a
 * confirmed one makes a full backup, and an automatic one without a marker needs neither.
 */
#include "image_jobs/journal/recovery.hpp"

#include "base/encoding.hpp"
#include "base/log.hpp"
#include "image_jobs/journal/changes.hpp"
#include "image_jobs/journal/owner_marker.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

// The record holds marker and journal in one object, so its cap is the sum of theirs and a little
// more.
constexpr std::size_t max_recovery_record_bytes = max_journal_bytes + max_owner_bytes + 128;
constexpr std::size_t max_backups = 16;

/// What the directory held when the lock was taken.
struct FoundStore {
  Path root;
  std::optional<std::string> marker;
  std::optional<Snapshot> journal;
};

// The marker's directory digest is taken from this canonical path, so a later opening must arrive
// at the same text to match it.
ImageResult<Path> prepare_directory(const Path& directory) {
  if (!is_absolute_path(directory) || !ensure_private_dir(directory)) return fail(JournalInvalid);
  return as_store_result(canonical_path(directory));
}

ImageResult<> may_take_over(const FoundStore& found, const RecoveryMode& mode,
                            std::string_view installation) {
  const auto* confirmed = std::get_if<ConfirmedRecovery>(&mode);
  if (confirmed) {
    // Taken again under the lock, so a store that changed since the user's review gives
    // `JobConflict`.
    const auto fingerprint = store_fingerprint(found.root);
    if (!fingerprint) return fail(fingerprint);
    if (*fingerprint != confirmed->fingerprint) return fail(JobConflict);
  }
  // A store without a marker is free to take in both modes.
  if (!found.marker) return {};
  const bool accepted = confirmed ? owner_marker_well_formed(*found.marker)
                                  : owner_marker_matches(*found.marker, found.root, installation);
  if (!accepted) return fail(JournalLocked);
  return {};
}

ImageResult<> record_interrupted_run(const FoundStore& found) {
  // An automatic recovery has matched the marker to this installation, so it is a JSON record.
  const auto owner = found.marker ? parse_json(*found.marker) : std::nullopt;
  // A marker with no journal beside it cannot be reopened automatically.
  if (!found.journal || !owner) return fail(JournalInvalid);
  const Path path = found.root / ".automatic-recovery.json";
  // What could not be an earlier record is somebody else's, and is not overwritten.
  if (entry_exists(path) && !open_capped(path, max_recovery_record_bytes)) {
    return fail(JournalInvalid);
  }
  const JsonObject record{{"owner", *owner}, {"journal", to_json(*found.journal)}};
  return as_store_result(write_file_atomically(path, write_json(record)));
}

// Sixteen earlier backups make the recovery fail, as nothing here deletes old ones; with fifteen
// there is room for one more.
ImageResult<> make_backup(const FoundStore& found) {
  const Path backups = found.root / "recovery-backups";
  if (!ensure_private_dir(backups)) return fail(JournalInvalid);
  const auto earlier = list_dir(backups, max_backups);
  if (!earlier || earlier->size() >= max_backups) return fail(JournalInvalid);

  const Path backup = backups / new_uuid();
  // A missing journal is saved as an empty snapshot and a missing marker as an empty file, so a
  // finished backup has both files.
  const std::string journal = serialize_snapshot(found.journal.value_or(Snapshot{}));
  const bool saved = ensure_private_dir(backup) &&
                     write_new_file(backup / journal_file_name, journal) &&
                     write_new_file(backup / "owner.json", found.marker.value_or(""));
  if (!saved) return fail(JournalInvalid);
  return {};
}

/// A marker never stands half written, nor without a journal: either would lock the store until
/// its user stepped in. Gives the marker's bytes.
ImageResult<std::string> claim_directory(const FoundStore& found, std::string_view installation) {
  const auto owner = new_owner_record(found.root, installation);
  if (!owner) return fail(JournalInvalid);
  // The journal comes before the marker: a stop between the two writes leaves a journal without a
  // marker, which either mode can take over.
  if (!found.journal &&
      !write_file_atomically(found.root / journal_file_name, serialize_snapshot({}))) {
    return fail(JournalInvalid);
  }
  std::string marker = encode_json(*owner);
  if (!write_file_atomically(found.root / owner_file_name, marker)) return fail(JournalInvalid);
  return marker;
}

// Works on a copy, which is dropped if a change fails halfway. `persist` writes nothing when
// neither the schema nor a job has changed.
ImageResult<> bring_up_to_date(JournalHandle& journal) {
  Snapshot next = journal.snapshot();
  next.schema = journal_schema;
  if (const auto marked = abandon_submissions(next); !marked) return marked;
  return journal.persist(std::move(next));
}

ImageResult<FoundStore> examine(Path root, const RecoveryMode& mode,
                                std::string_view installation) {
  auto marker = read_store_file(root / owner_file_name, max_owner_bytes);
  if (!marker) return fail(marker);
  FoundStore found{.root = std::move(root), .marker = std::move(*marker)};
  // Judged before the journal is parsed, so a store that may not be taken over is reported as such
  // even when its journal is unreadable.
  if (const auto allowed = may_take_over(found, mode, installation); !allowed) return fail(allowed);
  auto journal = load_snapshot(found.root);
  if (!journal) return fail(journal);
  found.journal = std::move(*journal);
  return found;
}

}  // namespace

ImageResult<JournalHandle> recover_image_store(const Path& directory, const RecoveryMode& mode,
                                               std::string_view installation,
                                               std::optional<File> writer_lock) {
  if (!is_installation_id(installation)) return fail(InputInvalid);
  const auto root = prepare_directory(directory);
  if (!root) return fail(root);

  const bool automatic = std::holds_alternative<AutomaticRecovery>(mode);
  // Without the lock file, nothing shows that the marker's owner is gone.
  if (automatic && !entry_exists(*root / writer_lock_name) &&
      entry_exists(*root / owner_file_name)) {
    return fail(JournalLocked);
  }
  // Has to follow the test above, because `Update` creates a missing lock file and the test would
  // then never see it absent.
  auto lock = take_writer_lock(*root, File::Mode::Update, std::move(writer_lock));
  if (!lock) return fail(lock);
  auto found = examine(*root, mode, installation);
  if (!found) return fail(found);

  // A confirmed recovery never counts as reopened, even when it replaces a marker.
  const bool reopened = automatic && found->marker;
  if (reopened || !automatic) {
    const auto kept = reopened ? record_interrupted_run(*found) : make_backup(*found);
    if (!kept) return fail(kept);
  }
  // A half-written journal would keep its prompts on the disk for good.
  remove_unfinished_writes(*root);
  auto marker = claim_directory(*found, installation);
  if (!marker) return fail(marker);

  // With no journal found, the handle starts from the same empty snapshot that `claim_directory`
  // wrote, so memory and disk agree. From here on a failure runs the handle's destructor, which
  // removes the new marker and gives up the lock.
  JournalHandle journal(std::move(*lock), *root, std::move(*marker),
                        std::move(found->journal).value_or(Snapshot{}), reopened);
  if (const auto current = bring_up_to_date(journal); !current) return fail(current);
  if (reopened) log_info("image_jobs", "image_store_automatically_reopened");
  // Moved into the result; the emptied local then closes without removing the marker.
  return journal;
}

}  // namespace brisal_connector_core
