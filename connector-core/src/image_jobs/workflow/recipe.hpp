// The two text-to-image recipes, and what each of them accepts.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/record.hpp"
#include "image_jobs/error.hpp"

namespace brisal_connector_core {

struct TextToImageSpec;

enum class ImageRecipe { Checkpoint, ZImage };

/// How a recipe presents itself to the window and to a site.
struct RecipeDescription {
  std::string_view recipe;
  std::uint32_t min_edge;
  std::uint32_t max_edge;
  std::uint32_t max_pixels;
  std::uint32_t size_multiple;
  bool negative_prompt;
  bool seed;
  bool steps;
  std::uint16_t min_steps;
  std::uint16_t max_steps;
  std::uint16_t default_steps;
};
BOOST_DESCRIBE_STRUCT(RecipeDescription, (),
                      (recipe, min_edge, max_edge, max_pixels, size_multiple, negative_prompt, seed,
                       steps, min_steps, max_steps, default_steps))

[[nodiscard]] const RecipeDescription& describe_recipe(ImageRecipe recipe);

/// Applies `validate_image_spec`, and then the recipe's narrower limits.
ImageResult<> check_recipe_limits(ImageRecipe recipe, const TextToImageSpec& spec);

}  // namespace brisal_connector_core
