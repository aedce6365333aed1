// A workflow: a recipe with its weight files, under the revision by which jobs and grants name it.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "image_jobs/error.hpp"
#include "image_jobs/workflow/recipe.hpp"

namespace brisal_connector_core {

inline constexpr std::string_view weight_file_suffix = ".safetensors";

struct CheckpointNames {
  std::string ckpt_name;
};

struct ZImageNames {
  std::string unet_name;
  std::string clip_name;
  std::string vae_name;
};

struct ImageWorkflow {
  std::string model;
  /// The weight files as ComfyUI lists them.
  std::variant<CheckpointNames, ZImageNames> files;
  /// Covers the model, and each file's name and content, but not where the files lie.
  std::string revision;
};

/// The fixed settings of the z-image graph, which are part of its revision.
struct ZImageSettings {
  static constexpr std::string_view encoder_type = "lumina2";
  static constexpr int shift = 3;
  static constexpr std::string_view sampler = "res_multistep";
  static constexpr std::string_view scheduler = "simple";
  static constexpr int cfg = 1;
};

struct NamedWeights {
  std::string_view file_name;
  std::string_view sha256;
};

/// A plain ASCII name that ends in ".safetensors" and can be mistaken for no path.
[[nodiscard]] bool is_weight_file_name(std::string_view name);

ImageResult<ImageWorkflow> checkpoint_workflow(std::string_view model, NamedWeights checkpoint);
ImageResult<ImageWorkflow> z_image_workflow(std::string_view model, NamedWeights diffusion,
                                            NamedWeights text_encoder, NamedWeights vae);

[[nodiscard]] ImageRecipe recipe_of(const ImageWorkflow& workflow);

}  // namespace brisal_connector_core
