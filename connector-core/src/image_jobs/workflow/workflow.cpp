/*
 * Builds workflows from a model name and weight files, and gives each a revision that is the
 * SHA-256 of a JSON array describing it. The two factory functions validate their input before
 * they hash or copy anything, so a workflow they return has names of the accepted form. The
 * alternative held in the files variant is the only record of the recipe, and recipe_of reads it
 * back from there.
 */
#include "image_jobs/workflow/workflow.hpp"

#include <algorithm>

#include "base/crypto.hpp"
#include "base/json.hpp"
#include "base/text.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {
namespace {

// The tag is the first element of the hashed array and keeps the revisions of the two recipes
// apart.
constexpr std::string_view checkpoint_revision_tag = "checkpoint-t2i-v1";
constexpr std::string_view z_image_revision_tag = "z-image-turbo-bf16-t2i-v1";
constexpr std::size_t max_file_name_bytes = 160;

bool is_valid(NamedWeights weights) {
  return is_weight_file_name(weights.file_name) && is_digest(weights.sha256);
}

// Both parts must differ, so the same content under two names is refused for two roles, and so is
// one name with two digests.
bool are_distinct(NamedWeights one, NamedWeights other) {
  return one.file_name != other.file_name && one.sha256 != other.sha256;
}

/// Stored jobs and grants carry revisions, so not a byte of what is hashed may ever change.
std::string revision_of(JsonArray identity) { return sha256_hex(write_json(std::move(identity))); }

}  // namespace

// The 160 bytes include the 12 of the suffix, which leaves 148 for the rest. Slashes, backslashes,
// colons and spaces fall outside the allowed characters, and the test for a leading dot also
// refuses a bare ".safetensors".
bool is_weight_file_name(std::string_view name) {
  return name.size() <= max_file_name_bytes && name.ends_with(weight_file_suffix) &&
         !name.starts_with('.') && std::ranges::all_of(name, [](char c) {
           return is_ascii_alphanumeric(c) || c == '.' || c == '_' || c == '-';
         });
}

ImageResult<ImageWorkflow> checkpoint_workflow(std::string_view model, NamedWeights checkpoint) {
  if (!is_identifier(model) || !is_valid(checkpoint)) return fail(ImageErrorCode::InputInvalid);
  return ImageWorkflow{
      .model = std::string(model),
      .files = CheckpointNames{std::string(checkpoint.file_name)},
      .revision =
          revision_of({checkpoint_revision_tag, model, checkpoint.file_name, checkpoint.sha256}),
  };
}

ImageResult<ImageWorkflow> z_image_workflow(std::string_view model, NamedWeights diffusion,
                                            NamedWeights text_encoder, NamedWeights vae) {
  const bool valid = is_identifier(model) && is_valid(diffusion) && is_valid(text_encoder) &&
                     is_valid(vae) && are_distinct(diffusion, text_encoder) &&
                     are_distinct(diffusion, vae) && are_distinct(text_encoder, vae);
  if (!valid) return fail(ImageErrorCode::InputInvalid);
  // The order of the elements, the role labels and the settings all enter the hash. The shift and
  // cfg settings are hashed as integers, so giving them another type could change the JSON text
  // and with it the revision.
  return ImageWorkflow{
      .model = std::string(model),
      .files = ZImageNames{std::string(diffusion.file_name), std::string(text_encoder.file_name),
                           std::string(vae.file_name)},
      .revision = revision_of({
          z_image_revision_tag,
          model,
          JsonArray{"diffusion", diffusion.file_name, diffusion.sha256},
          JsonArray{"text_encoder", text_encoder.file_name, text_encoder.sha256},
          JsonArray{"vae", vae.file_name, vae.sha256},
          ZImageSettings::encoder_type,
          ZImageSettings::shift,
          ZImageSettings::sampler,
          ZImageSettings::scheduler,
          ZImageSettings::cfg,
      }),
  };
}

ImageRecipe recipe_of(const ImageWorkflow& workflow) {
  return std::holds_alternative<CheckpointNames>(workflow.files) ? ImageRecipe::Checkpoint
                                                                 : ImageRecipe::ZImage;
}

}  // namespace brisal_connector_core
