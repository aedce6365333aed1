/*
 * Checks how symbolic links are treated when weights are fingerprinted, checked again, searched
 * for and recorded as the approved setup. Each test links to the real folder or to the valid VAE
 * file in it, so a refusal is due to the link and not to the content. Where no link can be made,
 * the test is skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "image_jobs/approval/setup.hpp"
#include "image_jobs/weights/discovery.hpp"
#include "support/links.hpp"
#include "support/temp_folder.hpp"
#include "support/weight_files.hpp"

namespace brisal_connector_core {
namespace {

namespace fs = std::filesystem;

class WeightLinks : public testing::Test {
 protected:
  static ImageResult<WeightFingerprint> fingerprint(const Path& path) {
    return fingerprint_weight_file("http://127.0.0.1:8188", path, ImageWeightRole::Vae);
  }

  TempFolder folder;
  // Declared after `folder`, which must exist before the file is put into it.
  Path file = put_weight_file(folder / "real" / "ae.safetensors", weight_layout("vae"));
};

TEST_F(WeightLinks, AFolderOnTheWayMayBeOneButNotTheFile) {
  MAKE_LINK_OR_SKIP(file, folder / "link.safetensors");
  EXPECT_FALSE(fingerprint(folder / "link.safetensors"));

  MAKE_LINK_OR_SKIP(folder / "real", folder / "alias");
  // The fingerprint records the real path, not the alias.
  EXPECT_EQ(fingerprint(folder / "alias" / "ae.safetensors").value().path, canonical_path(file));
}

TEST_F(WeightLinks, OneThatAppearsAfterTheApprovalIsAChange) {
  const WeightFingerprint approved = fingerprint(file).value();
  fs::rename(folder / "real", folder / "moved");
  // The old path leads to the same untouched file again; only the link on the way is new, and that
  // alone voids the approval.
  MAKE_LINK_OR_SKIP(folder / "moved", folder / "real");
  EXPECT_FALSE(weight_file_unchanged(approved));
}

TEST_F(WeightLinks, TheSearchFollowsNone) {
  fs::create_directories(folder / "home" / "models");
  MAKE_LINK_OR_SKIP(folder / "real", folder / "home" / "ComfyUI");
  MAKE_LINK_OR_SKIP(folder / "real", folder / "home" / "models" / "vae");
  MAKE_LINK_OR_SKIP(file, folder / "home" / "ae.safetensors");
  EXPECT_TRUE(search_image_weights(folder / "home", {}).files.empty());
}

TEST_F(WeightLinks, TheSetupIsNeitherReadNorWrittenThroughOne) {
  const ApprovedImageSetup setup{fingerprint(file).value()};
  MAKE_LINK_OR_SKIP(folder / "real", folder / "alias");
  EXPECT_EQ(save_approved_setup(setup, folder / "alias"), fail(ImageErrorCode::JournalInvalid));
  // The refused save must not have left a file behind the link.
  EXPECT_FALSE(fs::exists(folder / "real" / "setup.json"));

  ASSERT_TRUE(save_approved_setup(setup, folder / "real"));
  // This time the file itself is the link, in a real folder.
  MAKE_LINK_OR_SKIP(folder / "real" / "setup.json", folder / "setup.json");
  EXPECT_EQ(load_approved_setup(folder.path()), fail(ImageErrorCode::JournalInvalid));
}

}  // namespace
}  // namespace brisal_connector_core
