/*
 * Reads the weight files of a set-up and builds an `ApprovedImageSetup` from their fingerprints,
 * either for files just chosen or for those named in the stored set-up. A set-up of three files
 * takes the same path in both cases, so the fresh result can be compared directly with the stored
 * one. The first refusal ends the work, and the files after it are not read.
 */
#include "image_jobs/approval/file_check.hpp"

#include <utility>

namespace brisal_connector_core {
namespace {

/// The stage is "file_" and the role.
ImageCheckResult<WeightFingerprint> fingerprint_in_stage(std::string_view endpoint,
                                                         const Path& path, ImageWeightRole role,
                                                         const std::stop_token& stop) {
  auto file = fingerprint_weight_file(endpoint, path, role, stop);
  if (!file) return fail(image_error_parts(file.error(), "file_" + std::string(enum_name(role))));
  return std::move(*file);
}

ImageCheckResult<ApprovedImageSetup> check_setup_files(std::string_view endpoint,
                                                       const Path& diffusion_path,
                                                       const Path& encoder_path,
                                                       const Path& vae_path,
                                                       const std::stop_token& stop) {
  using enum ImageWeightRole;
  const auto diffusion = fingerprint_in_stage(endpoint, diffusion_path, Diffusion, stop);
  if (!diffusion) return fail(diffusion);
  const auto encoder = fingerprint_in_stage(endpoint, encoder_path, TextEncoder, stop);
  if (!encoder) return fail(encoder);
  const auto vae = fingerprint_in_stage(endpoint, vae_path, Vae, stop);
  if (!vae) return fail(vae);

  // The diffusion fingerprint becomes the base part of the set-up, so `model` starts as that of
  // one file. The next line replaces it with an id over all three digests, which has to happen
  // before `workflow_for_setup` passes `model` on.
  ApprovedImageSetup setup{*diffusion, ZImageComponents{*encoder, *vae}};
  setup.model = approved_model_id(setup);
  // This also refuses one file in two roles, since it would have the same name twice.
  if (const auto workflow = workflow_for_setup(setup); !workflow) return fail(workflow);
  return setup;
}

ImageCheckResult<ApprovedImageSetup> fingerprint_again(const ApprovedImageSetup& setup,
                                                       const std::stop_token& stop) {
  if (setup.components) {
    const auto& [encoder, vae] = *setup.components;
    return check_setup_files(setup.endpoint, setup.path, encoder.path, vae.path, stop);
  }
  auto checkpoint =
      fingerprint_weight_file(setup.endpoint, setup.path, ImageWeightRole::Checkpoint, stop);
  if (!checkpoint) return fail(checkpoint);
  return ApprovedImageSetup{std::move(*checkpoint)};
}

}  // namespace

ImageCheckResult<ApprovedImageSetup> fingerprint_approval_files(
    std::string_view endpoint, const Path& path, const std::optional<ZImageFiles>& z_image,
    const std::stop_token& stop) {
  if (z_image) {
    return check_setup_files(endpoint, path, path_from_utf8(z_image->encoder),
                             path_from_utf8(z_image->vae), stop);
  }
  auto checkpoint = fingerprint_in_stage(endpoint, path, ImageWeightRole::Checkpoint, stop);
  if (!checkpoint) return fail(checkpoint);
  return ApprovedImageSetup{std::move(*checkpoint)};
}

ImageCheckResult<std::optional<ApprovedImageSetup>> check_local_image_files(
    const Path& image_dir, const std::stop_token& stop) {
  auto stored = load_approved_setup(image_dir);
  if (!stored) return fail(stored);
  auto& setup = *stored;
  // Having no stored set-up is a success without a value, and no weight file is read for it.
  if (!setup) return std::nullopt;
  const auto found = fingerprint_again(*setup, stop);
  if (!found) return fail(found);
  // A refused file has returned above, so `JobConflict` from this line means that every file could
  // be fingerprinted but the result differs from what was approved, in the base fingerprint or in
  // the components.
  if (*found != *setup) return fail(ImageErrorCode::JobConflict);
  return std::move(setup);
}

}  // namespace brisal_connector_core
