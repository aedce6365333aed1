// The image flows, where the clock or a failure has to be arranged.
#include "image_jobs/approval/file_check.hpp"
#include "image_jobs/store.hpp"
#include "runtime/images/check.hpp"
#include "runtime/images/grants.hpp"
#include "runtime/images/local_status.hpp"
#include "runtime/images/maintenance.hpp"
#include "runtime_fixture.hpp"
#include "support/weight_files.hpp"

namespace brisal_connector_core {
namespace {

constexpr auto unavailable = fail(ImageErrorCode::JobUnavailable);

class ImageFlows : public RuntimeTest {
 protected:
  void SetUp() override {
    const SecretText token = add_site(host);
    config.sites.back().e2e = true;
    const auto record = attach_e2e_key({.current = sha256_hex(token), .pairing_id = pairing_id},
                                       random_bytes<KeyBytes>());
    ASSERT_TRUE(secrets->set(SecretKey::site_gateway_auth(host), encode_secret_json(record)));
    assemble();
  }

  std::string weights(std::string_view role) const {
    const Path path = home / (std::string(role) + ".safetensors");
    return path_for_display(put_weight_file(path, weight_layout(role)));
  }

  /// Confirms a preview of that age, for a grant of one hour.
  ImageResult<ConfirmedGrant> confirm_after(std::chrono::seconds age) {
    const UnixSeconds previewed = unix_seconds(clock) - age.count();
    runtime->images.pending = {.setup = setup,
                               .host = host,
                               .product = "blog",
                               .nonce = "nonce",
                               .pairing_id = pairing_id,
                               .expires_at = unix_seconds(clock) + 3600,
                               .created_at = previewed};
    return loop.run(confirm_image_approval(*runtime, "nonce", true));
  }

  ImageLocalStatus status() { return loop.run(image_local_status(*runtime)); }
  ImageCheckState guard_state() const { return runtime->gateway.guard.snapshot().image_check; }

  const std::string host = "example.org";
  const std::string pairing_id = new_uuid();
  const ApprovedImageSetup setup =
      fingerprint_approval_files("http://127.0.0.1:8188", path_from_utf8(weights("diffusion")),
                                 ZImageFiles{weights("text_encoder"), weights("vae")})
          .value();
};

TEST_F(ImageFlows, APreviewCanBeConfirmedForTwoMinutes) {
  EXPECT_FALSE(confirm_after(120s));
  EXPECT_FALSE(confirm_after(-1s)) << "the clock went back";
  EXPECT_TRUE(confirm_after(119s));
}

TEST_F(ImageFlows, AGrantThatHasRunOutIsNeitherListedNorRevoked) {
  const ConfirmedGrant grant = confirm_after(0s).value();
  clock.advance(3599s);
  EXPECT_EQ(status().grants.size(), 1);
  clock.advance(1s);
  EXPECT_EQ(status().grants.size(), 0);
  EXPECT_EQ(loop.run(revoke_image_approval(*runtime, grant.grant, grant.grant_revision)),
            unavailable);
}

TEST_F(ImageFlows, ACheckThatTakesAMinuteShowsAsAReviewUntilItEnds) {
  ASSERT_TRUE(save_approved_setup(setup, runtime->images.dir));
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
  const std::string revision = loop.run(image_maintenance_status(*runtime)).value().revision;
  runtime->gateway.image_store.refuse_new_store();

  EXPECT_EQ(loop.run(run_image_maintenance(*runtime, {revision, "recover", "", true})),
            unavailable);
  EXPECT_TRUE(entry_exists(journal_dir_of(runtime->images.dir) / "results")) << "it was opened";
  EXPECT_EQ(guard_state(), ImageCheckState::NeedsReview);
}

}  // namespace
}  // namespace brisal_connector_core
