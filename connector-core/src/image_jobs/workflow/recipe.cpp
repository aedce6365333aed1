/*
 * Holds the fixed limits of the two recipes and tests a request against them. The same constants
 * are handed out for display and used for the check, so what a recipe advertises and what it
 * accepts cannot drift apart.
 */
#include "image_jobs/workflow/recipe.hpp"

#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {
namespace {

constexpr RecipeDescription checkpoint_recipe{
    .recipe = "sd1_checkpoint_v1",
    .min_edge = 64,
    .max_edge = max_image_edge,
    .max_pixels = max_image_edge * max_image_edge,
    .size_multiple = 64,
    .negative_prompt = true,
    .seed = true,
    .steps = true,
    .min_steps = 1,
    .max_steps = 50,
    .default_steps = 20,
};

constexpr RecipeDescription z_image_recipe{
    .recipe = "z_image_turbo_v1",
    .min_edge = 256,
    .max_edge = max_image_edge,
    .max_pixels = max_image_edge * max_image_edge,
    .size_multiple = 16,
    .negative_prompt = false,
    .seed = true,
    .steps = true,
    .min_steps = 1,
    .max_steps = 20,
    .default_steps = 8,
};

// An edge of 272 fits the z-image recipe (17 times 16) but not the checkpoint recipe, where 272
// leaves a remainder of 16 when divided by 64.
bool edge_fits(const RecipeDescription& limits, std::uint32_t edge) {
  return edge >= limits.min_edge && edge <= limits.max_edge && edge % limits.size_multiple == 0;
}

}  // namespace

const RecipeDescription& describe_recipe(ImageRecipe recipe) {
  return recipe == ImageRecipe::Checkpoint ? checkpoint_recipe : z_image_recipe;
}

ImageResult<> check_recipe_limits(ImageRecipe recipe, const TextToImageSpec& spec) {
  if (const auto valid = validate_image_spec(spec); !valid) return valid;
  const RecipeDescription& limits = describe_recipe(recipe);
  // The pixel limit needs no test of its own: max_pixels is the square of max_edge in both
  // recipes, so two fitting edges cannot exceed it.
  const bool fits = edge_fits(limits, spec.width) && edge_fits(limits, spec.height) &&
                    spec.steps >= limits.min_steps && spec.steps <= limits.max_steps &&
                    (limits.negative_prompt || spec.negative_prompt.empty());
  if (!fits) return fail(ImageErrorCode::InputInvalid);
  return {};
}

}  // namespace brisal_connector_core
