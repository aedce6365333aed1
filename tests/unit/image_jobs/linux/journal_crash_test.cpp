/*
 * Kills a child process in the middle of a write and lets the parent open the same store
 * afterwards. A limit on file size sets the moment of death: before opening it strikes the marker,
 * after opening the changed journal. In both cases the saved snapshot has to come back.
 */
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>

#include "../sample_records.hpp"
#include "image_jobs/journal/recovery.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

/// The system kills the process when a write has got this far into a file.
void die_at_byte(rlim_t count) {
  // SIGXFSZ would normally dump core; this prevents it.
  prctl(PR_SET_DUMPABLE, 0);
  const rlimit limit{count, count};
  setrlimit(RLIMIT_FSIZE, &limit);
}

class JournalDeathTest : public testing::Test {
 protected:
  JournalDeathTest() { EXPECT_TRUE(open().value().persist(saved)); }

  ImageResult<JournalHandle> open() const {
    return recover_image_store(folder / "journal", AutomaticRecovery{}, "connector");
  }

  TempFolder folder;
  // Initialised before the constructor's body runs, which already stores it.
  Snapshot saved = snapshot_of({sample_job(JobState::Ready)});
};

TEST_F(JournalDeathTest, HalfwayThroughTheMarkerLocksNobodyOut) {
  const auto crash = [&] {
    die_at_byte(100);
    std::ignore = open();
  };
  EXPECT_EXIT(crash(), testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(open().value().snapshot(), saved);
}

TEST_F(JournalDeathTest, HalfwayThroughAChangeLosesOnlyThatChange) {
  const auto crash = [&] {
    // Opened before the limit applies, so the marker is complete and the write of the change is
    // what fails. EXPECT_EXIT runs this in a child, which leaves the parent without the limit.
    JournalHandle journal = open().value();
    die_at_byte(100);
    std::ignore = journal.persist(snapshot_of({sample_job(JobState::Queued)}));
  };
  EXPECT_EXIT(crash(), testing::KilledBySignal(SIGXFSZ), "");
  const JournalHandle journal = open().value();
  EXPECT_TRUE(journal.reopened());
  EXPECT_EQ(journal.snapshot(), saved);
  const std::vector<Path> entries = list_dir(journal.root()).value();
  for (const Path& entry : entries) {
    EXPECT_FALSE(entry.filename().string().starts_with(".tmp")) << entry;
  }
}

}  // namespace
}  // namespace brisal_connector_core
