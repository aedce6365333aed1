// The state of local image generation, as the window's image set-up shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.hpp"
#include "base/task.hpp"
#include "image_jobs/journal/records.hpp"
#include "image_jobs/workflow/recipe.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// `Busy` means that the store is in use, so that the grants could not be listed.
BOOST_DEFINE_ENUM_CLASS(ImageLocalState, Off, Checking, Ready, NeedsReview, Busy)

struct ImageLocalStatus {
  ImageLocalState state = ImageLocalState::Off;
  std::optional<std::string_view> review_reason = {};
  std::optional<std::string> host = {};
  std::optional<std::string> endpoint = {};
  std::optional<std::string> model = {};
  std::vector<ConfirmedGrant> grants = {};
  std::optional<RecipeDescription> recipe = {};
};
BOOST_DESCRIBE_STRUCT(ImageLocalStatus, (),
                      (state, review_reason, host, endpoint, model, grants, recipe))

/// Never fails and waits for no lock: what cannot be had is left empty.
Task<ImageLocalStatus> image_local_status(ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
