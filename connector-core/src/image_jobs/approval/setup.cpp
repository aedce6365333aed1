/*
 * Derives from a set-up its model id, the list of files for approval, its workflow and a quick
 * check for changes. Throughout, a set-up without `components` is a single checkpoint; with them,
 * its base fingerprint is the diffusion model.
 */
#include "image_jobs/approval/setup.hpp"

#include "base/crypto.hpp"

namespace brisal_connector_core {
namespace {

NamedWeights named(const WeightFingerprint& file) { return {file.checkpoint, file.sha256}; }

ApprovalWeight in_role(ImageWeightRole role, const WeightFingerprint& file) {
  return {role, file.checkpoint, file.sha256};
}

}  // namespace

std::string approved_model_id(const ApprovedImageSetup& setup) {
  if (!setup.components) return checkpoint_model_id(setup.sha256);
  const auto& [encoder, vae] = *setup.components;
  // The digests are hashed as a JSON array in a fixed order, so the same three files with encoder
  // and VAE swapped give another id. Paths and times stay out, so moving a file keeps the id.
  const std::string digests = write_json(JsonArray{setup.sha256, encoder.sha256, vae.sha256});
  return "z-image-turbo-" + sha256_hex(digests).substr(0, model_id_digits);
}

std::vector<ApprovalWeight> approval_weights(const ApprovedImageSetup& setup) {
  using enum ImageWeightRole;
  if (!setup.components) return {in_role(Checkpoint, setup)};
  const auto& [encoder, vae] = *setup.components;
  return {in_role(Diffusion, setup), in_role(TextEncoder, encoder), in_role(Vae, vae)};
}

ImageResult<ImageWorkflow> workflow_for_setup(const ApprovedImageSetup& setup) {
  if (!setup.components) return checkpoint_workflow(setup.model, named(setup));
  const auto& [encoder, vae] = *setup.components;
  return z_image_workflow(setup.model, named(setup), named(encoder), named(vae));
}

bool setup_files_unchanged(const ApprovedImageSetup& setup) {
  const auto& components = setup.components;
  return weight_file_unchanged(setup) &&
         (!components ||
          (weight_file_unchanged(components->encoder) && weight_file_unchanged(components->vae)));
}

}  // namespace brisal_connector_core
