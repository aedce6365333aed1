// The check at the start holds the journal's writer lock from its first look at the journal until
// the store has it, so that a child started meanwhile by anybody cannot keep the store closed.
#include "../image_flows.hpp"
#include "image_jobs/journal/recovery.hpp"
#include "runtime/images/check.hpp"
#include "support/linux/forked_child.hpp"

namespace brisal_connector_core {
namespace {

using testing::Contains;

class StartCheck : public ImageFlows {
 protected:
  /// Leaves the store as a run does that was killed: marked as this connector's.
  void SetUp() override {
    ImageFlows::SetUp();
    ASSERT_TRUE(save_approved_setup(setup, runtime->images.dir));
    std::string marker;
    {
      const auto left =
          recover_image_store(journal, AutomaticRecovery{}, runtime->config->connector_id);
      ASSERT_TRUE(left);
      marker = read_capped(journal / owner_file_name, max_owner_bytes).value();
    }
    ASSERT_TRUE(write_file_atomically(journal / owner_file_name, marker));
  }

  const Path journal = journal_dir_of(home / "images");
  const Path writer_lock = journal / writer_lock_name;
};

TEST_F(StartCheck, AChildThatHoldsACopyOfTheLockKeepsNoStoreClosed) {
  loop.run(prepare_image_check(*runtime));
  const ForkedChild child;
  EXPECT_THAT(files_held_by(child.pid()), Contains(canonical_path(writer_lock).value()))
      << "the start let the lock go";
  loop.run(image_setup_task(*runtime));
  EXPECT_EQ(runtime->images.error, std::nullopt);
  EXPECT_TRUE(runtime->gateway.image_store.is_filled());
  EXPECT_EQ(guard_state(), ImageCheckState::Ready);
}

TEST_F(StartCheck, AnotherHolderOfTheLockKeepsTheStoreClosed) {
  File holder = File::open(writer_lock, File::Mode::Update).value();
  ASSERT_TRUE(holder.try_lock());
  loop.run(prepare_image_check(*runtime));
  loop.run(image_setup_task(*runtime));
  EXPECT_EQ(runtime->images.error, ImageErrorCode::JournalLocked);
  EXPECT_FALSE(runtime->gateway.image_store.is_filled());
  EXPECT_EQ(guard_state(), ImageCheckState::NeedsReview);
}

}  // namespace
}  // namespace brisal_connector_core
