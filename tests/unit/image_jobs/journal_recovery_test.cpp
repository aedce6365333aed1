/*
 * Runs the journal store against a real directory to show who may open it, what is written and
 * what is left alone. A store holds .writer-lock while it is open and keeps a marker in .owner,
 * which an orderly close removes and a killed run leaves behind. Automatic recovery takes over
 * only from such a run of the same installation, whereas confirmed recovery adopts another's store
 * if the caller names its current fingerprint. Most tests prepare a state with leave_behind, open
 * the store and compare both the returned code and the files.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "base/crypto.hpp"
#include "image_jobs/journal/recovery.hpp"
#include "sample_records.hpp"
#include "support/links.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

namespace fs = std::filesystem;
using enum JobState;
using testing::ElementsAre;

class Journal : public testing::Test {
 protected:
  ImageResult<JournalHandle> open(std::string_view installation = "connector") const {
    return recover_image_store(dir, AutomaticRecovery{}, installation);
  }

  // Takes the fingerprint right before opening, so it confirms whatever lies in the directory at
  // that moment.
  ImageResult<JournalHandle> open_as_reviewed() const {
    return recover_image_store(dir, ConfirmedRecovery{store_fingerprint(dir).value()}, "connector");
  }

  /// Reads the journal as a check of it does, and lets the writer lock go again.
  ImageResult<JournalJobIds> look() const {
    // The lock lives in this local variable and is released on return, so looking never blocks a
    // later open.
    std::optional<File> writer_lock;
    return open_journal_locked(dir, writer_lock);
  }

  /// Leaves the directory as a run does that is killed, and gives its marker.
  std::string leave_behind(const Snapshot& snapshot, std::string_view installation = "connector") {
    // Starting from nothing makes the result independent of earlier calls in the same test.
    fs::remove_all(dir);
    std::string marker;
    {
      // A real store creates the directory, the lock file and a genuine marker. The marker has to
      // be read inside this block, because closing the store deletes it; it is put back below,
      // together with the wanted journal.
      const auto journal = open(installation);
      marker = file_content(owner_file);
    }
    put_file(journal_file, serialize_snapshot(snapshot));
    put_file(owner_file, marker);
    return marker;
  }

  std::set<std::string> entries() const {
    // The set sorts the names, which lets the tests list them in a fixed order although directory
    // iteration has none.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempFolder folder;
  // Members are initialised in the order of declaration: folder has to come before dir, and dir
  // before the two file paths.
  Path dir = folder / "journal";
  Path journal_file = dir / "journal.json";
  Path owner_file = dir / ".owner";
};

TEST_F(Journal, HasOneWriterWhoseChangesOutliveIt) {
  // A directory that does not exist yet has the fingerprint of empty text rather than an error.
  EXPECT_EQ(store_fingerprint(dir), sha256_hex(std::string_view()));
  const Job queued = sample_job(Queued);
  const Job running = sample_job(Running);
  const Snapshot saved = snapshot_of({queued, running, sample_job(Ready)}, {sample_grant()});
  {
    JournalHandle journal = open().value();
    EXPECT_THAT(entries(), ElementsAre(".owner", ".writer-lock", "journal.json"));
    // The lock also holds within one process, against both ways of recovery and against a mere
    // look.
    EXPECT_EQ(code_of(open()), "image_journal_locked");
    EXPECT_EQ(code_of(open_as_reviewed()), "image_journal_locked");
    EXPECT_EQ(code_of(look()), "image_journal_locked");
    ASSERT_TRUE(journal.persist(saved));
  }
  // Closing removes the marker but leaves the lock file in place.
  EXPECT_THAT(entries(), ElementsAre(".writer-lock", "journal.json"));
  // The finished job appears in neither list.
  EXPECT_THAT(look().value().running, ElementsAre(running.id));
  EXPECT_THAT(look().value().queued, ElementsAre(queued.id));

  const JournalHandle again = open().value();
  EXPECT_EQ(again.snapshot(), saved);
  // With no marker left behind, this counts as an ordinary opening and not as a takeover.
  EXPECT_FALSE(again.reopened());
}

TEST_F(Journal, OpensUnderTheLockOfItsCheckWithoutAskingForItAgain) {
  constexpr std::string_view locked = "image_journal_locked";
  const Snapshot found = snapshot_of({sample_job(Ready)});
  for (const bool reviewed : {false, true}) {
    leave_behind(found);
    std::optional<File> checked;
    ASSERT_TRUE(open_journal_locked(dir, checked));
    ASSERT_TRUE(checked) << "the check keeps the lock";
    // Taking the lock a second time fails even here, so the opening below can only succeed by
    // using the lock it is handed.
    EXPECT_EQ(code_of(look()), locked);
    const RecoveryMode mode = reviewed
                                  ? RecoveryMode(ConfirmedRecovery{store_fingerprint(dir).value()})
                                  : AutomaticRecovery{};
    const auto journal = recover_image_store(dir, mode, "connector", std::move(checked));
    ASSERT_TRUE(journal) << reviewed;
    EXPECT_EQ(journal->snapshot(), found);
    EXPECT_EQ(code_of(look()), locked) << "the store holds it";
  }

  leave_behind(found);
  put_file(folder / "other" / ".writer-lock", "");
  std::optional<File> elsewhere = File::open(folder / "other" / ".writer-lock").value();
  ASSERT_TRUE(elsewhere->try_lock());
  // The store's own lock is held by someone else, so accepting the foreign lock would let two
  // writers in.
  File holder = File::open(dir / ".writer-lock").value();
  ASSERT_TRUE(holder.try_lock());
  EXPECT_EQ(
      code_of(recover_image_store(dir, AutomaticRecovery{}, "connector", std::move(elsewhere))),
      locked)
      << "the lock of another folder is no substitute";
}

TEST_F(Journal, WritesNothingThatItCouldNotOpenAgain) {
  JournalHandle journal = open().value();
  Job job = sample_job(CancelRequested);
  // A job whose cancellation is still requested cannot have ended, so the snapshot fails
  // validation. The refusal comes before any write: the file stays as it was and the handle
  // remains usable, unlike after a failed write.
  job.execution_ended = true;
  EXPECT_EQ(code_of(journal.persist(snapshot_of({job}))), "image_journal_invalid");
  EXPECT_EQ(load_snapshot(dir), Snapshot{});
  EXPECT_TRUE(journal.persist(snapshot_of({sample_job(Queued)})));
}

TEST_F(Journal, StaysClosedAfterAWriteHasFailed) {
  JournalHandle journal = open().value();
  fs::remove(journal_file);
  // A directory in the journal's place makes the write itself fail.
  fs::create_directory(journal_file);
  EXPECT_EQ(code_of(journal.persist(snapshot_of({sample_job(Queued)}))), "image_journal_invalid");
  EXPECT_EQ(journal.snapshot(), Snapshot{});

  fs::remove(journal_file);
  // The obstacle is gone, yet the handle still refuses, and the listing below shows that it wrote
  // no journal. Only a new opening could establish what is on disk.
  EXPECT_EQ(code_of(journal.persist(snapshot_of({sample_job(Queued)}))), "image_journal_invalid");
  EXPECT_THAT(entries(), ElementsAre(".owner", ".writer-lock"));
}

TEST_F(Journal, GivesWayToWhoeverReplacedItsMarker) {
  {
    JournalHandle journal = open().value();
    // Once the marker is no longer its own, the store writes nothing more, and on closing it
    // leaves the foreign marker where it is.
    put_file(owner_file, "somebody else");
    EXPECT_EQ(code_of(journal.persist(snapshot_of({sample_job(Queued)}))), "image_journal_invalid");
  }
  EXPECT_EQ(file_content(owner_file), "somebody else");
  EXPECT_EQ(load_snapshot(dir), Snapshot{});
}

TEST_F(Journal, TakesOverFromItsOwnInterruptedRun) {
  const Job submitting = sample_job(Submitting);
  Snapshot found = snapshot_of({submitting, sample_job(Running)});
  // An older schema without grants, to show that a takeover also raises it to 3.
  found.schema = 1;
  const std::string marker = leave_behind(found);

  const JournalHandle journal = open().value();
  EXPECT_TRUE(journal.reopened());
  EXPECT_NE(file_content(owner_file), marker);
  // The record keeps the old marker and the journal as they were found, before anything in it was
  // mended.
  EXPECT_EQ(file_content(dir / ".automatic-recovery.json"),
            R"({"owner":)" + marker + R"(,"journal":)" + serialize_snapshot(found) + "}");

  // Only the interrupted submission changes, to Unknown and with its revision raised to 1; the
  // running job stays as it is. The result is on disk as soon as the store is open.
  Snapshot mended = found;
  mended.schema = 3;
  mended.jobs[submitting.id].state = Unknown;
  mended.jobs[submitting.id].revision = 1;
  EXPECT_EQ(journal.snapshot(), mended);
  EXPECT_EQ(load_snapshot(dir), mended);
}

TEST_F(Journal, LeavesWhatItCannotVouchForToItsUser) {
  const auto expect_refusal = [&](std::string_view what, std::string_view code, auto damage) {
    leave_behind(snapshot_of({sample_job(Submitting)}));
    damage();
    // Comparing fingerprints shows that a refused opening changed nothing the fingerprint covers.
    const auto before = store_fingerprint(dir);
    EXPECT_EQ(code_of(open()), code) << what;
    EXPECT_EQ(store_fingerprint(dir), before) << what;
  };
  constexpr std::string_view locked = "image_journal_locked";
  constexpr std::string_view invalid = "image_journal_invalid";
  // Doubt about the owner is answered with "locked", unusable files with "invalid". The damage
  // here replaces the whole directory, since leave_behind starts anew.
  expect_refusal("another installation", locked, [&] { leave_behind({}, "another"); });
  expect_refusal("half a marker", locked, [&] { fs::resize_file(owner_file, 40); });
  expect_refusal("no lock file", locked, [&] { fs::remove(dir / ".writer-lock"); });
  expect_refusal("large marker", invalid, [&] { fs::resize_file(owner_file, 1025); });
  expect_refusal("large lock file", invalid, [&] { fs::resize_file(dir / ".writer-lock", 129); });
  expect_refusal("no journal", invalid, [&] { fs::remove(journal_file); });
  expect_refusal("half a journal", invalid, [&] { fs::resize_file(journal_file, 40); });
  expect_refusal("newer journal", invalid,
                 [&] { put_file(journal_file, R"({"schema":4,"jobs":{}})"); });
  // With a directory in its place the takeover record cannot be written, and without that record
  // nothing is taken over.
  expect_refusal("folder for the record", invalid,
                 [&] { fs::create_directory(dir / ".automatic-recovery.json"); });

  // Renaming the directory is enough to be refused, even for the same installation.
  leave_behind({});
  fs::rename(dir, folder / "moved");
  EXPECT_EQ(code_of(recover_image_store(folder / "moved", AutomaticRecovery{}, "connector")),
            locked);
  EXPECT_EQ(code_of(recover_image_store("journal", AutomaticRecovery{}, "connector")), invalid);
  EXPECT_EQ(code_of(open("")), "image_input_invalid");
}

TEST_F(Journal, AdoptsAStrangersStoreOnlyAsReviewedAndWithABackup) {
  const Snapshot found = snapshot_of({sample_job(Ready)}, {sample_grant()});
  const std::string marker = leave_behind(found, "another");
  // A fingerprint that does not match is a conflict, found before any backup is made.
  EXPECT_EQ(code_of(recover_image_store(dir, ConfirmedRecovery{sample_digest}, "connector")),
            "image_job_conflict");
  EXPECT_FALSE(fs::exists(dir / "recovery-backups"));

  const JournalHandle journal = open_as_reviewed().value();
  EXPECT_EQ(journal.snapshot(), found);
  // An adoption confirmed by the user is not reported as reopened, although a marker was left
  // behind.
  EXPECT_FALSE(journal.reopened());
  const Path backup = fs::directory_iterator(dir / "recovery-backups")->path();
  EXPECT_EQ(file_content(backup / "journal.json"), serialize_snapshot(found));
  EXPECT_EQ(file_content(backup / "owner.json"), marker);
}

TEST_F(Journal, AdoptsOlderMarkersButNoUnknownOneAndKeepsSixteenBackups) {
  const std::string nonce = new_uuid();
  // Each call places its marker first and confirms the fingerprint afterwards, so the outcome
  // depends on the marker and on the room for backups. The adopted store closes again before the
  // next call.
  const auto adopt = [&](const std::string& marker) {
    put_file(owner_file, marker);
    return code_of(open_as_reviewed());
  };
  EXPECT_EQ(adopt(R"({"version":4,"nonce":")" + nonce + R"("})"), "image_journal_locked");
  EXPECT_EQ(adopt(nonce + "\n"), "image_journal_locked");
  EXPECT_EQ(adopt(R"({"version":2,"nonce":")" + nonce + R"("})"), "ok");
  // One backup exists from the adoption above; these 14 make 15, and the next adoption makes 16.
  // The last one finds no room and is refused, rather than pushing out an older backup.
  for (int n = 2; n < 16; ++n) fs::create_directory(dir / "recovery-backups" / std::to_string(n));
  EXPECT_EQ(adopt("{" + nonce + "}"), "ok");
  EXPECT_EQ(adopt(nonce), "image_journal_invalid");
}

TEST_F(Journal, IsNeverReachedThroughALink) {
  // The journal behind the link is valid, so the link alone is the reason for the refusal.
  put_file(folder / "elsewhere" / "journal.json", serialize_snapshot({}));
  MAKE_LINK_OR_SKIP(folder / "elsewhere", dir);
  EXPECT_EQ(code_of(open()), "image_journal_invalid");
  EXPECT_EQ(code_of(look()), "image_journal_invalid");
  EXPECT_FALSE(fs::exists(folder / "elsewhere" / ".writer-lock"));

  for (const auto* name : {"journal.json", ".owner", ".writer-lock"}) {
    // In the first round dir is still the link. remove_all does not follow it, so the folder
    // elsewhere survives.
    fs::remove_all(dir);
    put_file(dir / ".writer-lock", "");
    // Makes room where the lock file itself is to be the link; for the other two names there is
    // nothing to remove.
    fs::remove(dir / name);
    MAKE_LINK_OR_SKIP(folder / "elsewhere" / "journal.json", dir / name);
    EXPECT_EQ(code_of(open()), "image_journal_invalid") << name;
  }
}

}  // namespace
}  // namespace brisal_connector_core
