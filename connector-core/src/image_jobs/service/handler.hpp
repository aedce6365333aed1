// Carries out the image commands of a paired site, one at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "base/json.hpp"
#include "base/task.hpp"
#include "image_jobs/store_slot.hpp"

namespace brisal_connector_core {

/// What the gateway knows of a command's sender and of itself. A command may wait on ComfyUI, so
/// what can change meanwhile is asked for anew.
struct ImageCaller {
  std::string connector_id;
  std::optional<std::string> site_id;
  /// Whether the sender's token, and the key that sealed the command, are still that site's.
  std::function<bool()> credentials_still_valid;
  std::function<bool()> paused;
  const Clock& clock;
};

/// Gives the reply to a command that succeeded. What a failed one has stored stays.
Task<ImageResult<Json>> handle_image_command(ImageStoreSlot& slot, const ImageCaller& caller,
                                             std::string_view body);

}  // namespace brisal_connector_core
