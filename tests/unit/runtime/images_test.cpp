// The image flows, where the clock or a failure has to be arranged.
#include "image_flows.hpp"
#include "image_jobs/store.hpp"
#include "runtime/images/check.hpp"
#include "runtime/images/maintenance.hpp"

namespace brisal_connector_core {
namespace {

constexpr auto unavailable = fail(ImageErrorCode::JobUnavailable);

TEST_F(ImageFlows, APreviewCanBeConfirmedForTwoMinutes) {
  // The two minutes exclude their end: 120 seconds is too old and 119 is not. Each call writes a
  // new pending approval, so an earlier refusal has no effect on the next.
  EXPECT_FALSE(confirm_after(120s));
  EXPECT_FALSE(confirm_after(-1s)) << "the clock went back";
  EXPECT_TRUE(confirm_after(119s));
}

TEST_F(ImageFlows, AGrantThatHasRunOutIsNeitherListedNorRevoked) {
  const ConfirmedGrant grant = confirm_after(0s).value();
  // The grant ends 3600 seconds after its confirmation. At 3599 it is still listed, and at 3600 it
  // is gone, so that even its correct id and revision no longer revoke it.
  clock.advance(3599s);
  EXPECT_EQ(status().grants.size(), 1);
  clock.advance(1s);
  EXPECT_EQ(status().grants.size(), 0);
  EXPECT_EQ(loop.run(revoke_image_approval(*runtime, grant.grant, grant.grant_revision)),
            unavailable);
}

TEST_F(ImageFlows, ACheckThatTakesAMinuteShowsAsAReviewUntilItEnds) {
  ASSERT_TRUE(save_approved_setup(setup, runtime->images.dir));
  // Preparing the check and running it are separate steps, which lets the clock move between them.
  // The timeout is only how the status presents a check that is still going: the task may finish
  // later and still end in Ready.
  loop.run(prepare_image_check(*runtime));
  EXPECT_EQ(status().state, ImageLocalState::Checking);
  clock.advance(60s);
  EXPECT_EQ(status().review_reason, "image_check_timeout");
  loop.run(image_setup_task(*runtime));
  EXPECT_EQ(status().state, ImageLocalState::Ready);
  EXPECT_EQ(guard_state(), ImageCheckState::Ready);
}

TEST_F(ImageFlows, ACheckAfterTheStopHasBegunOpensNothing) {
  ASSERT_TRUE(save_approved_setup(setup, runtime->images.dir));
  loop.run(prepare_image_check(*runtime));
  // Refusing new stores between the two steps stands for a stop that begins while the check is
  // waiting to run. The set-up is still accepted, but the journal folder is never created and the
  // guard asks for a review.
  runtime->gateway.image_store.refuse_new_store();

  loop.run(image_setup_task(*runtime));
  EXPECT_EQ(runtime->images.error, ImageErrorCode::JobUnavailable);
  EXPECT_EQ(runtime->images.setup, setup) << "the files matched";
  EXPECT_FALSE(runtime->gateway.image_store.is_filled());
  EXPECT_FALSE(entry_exists(journal_dir_of(runtime->images.dir))) << "nothing was opened";
  EXPECT_EQ(guard_state(), ImageCheckState::NeedsReview);
  EXPECT_FALSE(runtime->images.check_running);
}

TEST_F(ImageFlows, ARecoveryThatFailsAfterOpeningTheStoreAsksForAReview) {
  ASSERT_TRUE(save_approved_setup(setup, runtime->images.dir));
  // The revision is read first because the recovery request has to carry it.
  const std::string revision = loop.run(image_maintenance_status(*runtime)).value().revision;
  runtime->gateway.image_store.refuse_new_store();

  EXPECT_EQ(loop.run(run_image_maintenance(*runtime, {revision, "recover", "", true})),
            unavailable);
  // The folder shows that the failure came after the store was opened, unlike in the test above,
  // where nothing was created.
  EXPECT_TRUE(entry_exists(journal_dir_of(runtime->images.dir) / "results")) << "it was opened";
  EXPECT_EQ(guard_state(), ImageCheckState::NeedsReview);
}

}  // namespace
}  // namespace brisal_connector_core
