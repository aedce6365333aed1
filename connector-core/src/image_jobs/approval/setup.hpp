// The set-up that the user approved for image jobs: one ComfyUI server and a recipe's weight files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record.hpp"
#include "image_jobs/error.hpp"
#include "image_jobs/weights/fingerprint.hpp"
#include "image_jobs/workflow/workflow.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

struct ZImageComponents {
  WeightFingerprint encoder;
  WeightFingerprint vae;

  bool operator==(const ZImageComponents&) const = default;
};

/// The fingerprint of the checkpoint or, with components, of the z-image diffusion model. Its
/// `model` names the whole set-up.
struct ApprovedImageSetup : WeightFingerprint {
  std::optional<ZImageComponents> components = {};

  bool operator==(const ApprovedImageSetup&) const = default;
};

struct ApprovalWeight {
  ImageWeightRole role;
  std::string file;
  std::string sha256;
};
BOOST_DESCRIBE_STRUCT(ApprovalWeight, (), (role, file, sha256))

/// Depends on the content of the files alone.
[[nodiscard]] std::string approved_model_id(const ApprovedImageSetup& setup);
[[nodiscard]] std::vector<ApprovalWeight> approval_weights(const ApprovedImageSetup& setup);
ImageResult<ImageWorkflow> workflow_for_setup(const ApprovedImageSetup& setup);

/// Blocks, but goes by each file's place, size and time alone.
[[nodiscard]] bool setup_files_unchanged(const ApprovedImageSetup& setup);

/// Reads `setup.json`, and gives nothing when there is none. A file that cannot be read is
/// `JournalInvalid`, one whose content breaks a rule `InputInvalid`.
ImageResult<std::optional<ApprovedImageSetup>> load_approved_setup(const Path& image_dir);
ImageResult<> save_approved_setup(const ApprovedImageSetup& setup, const Path& image_dir);

}  // namespace brisal_connector_core
