// The paired site's image grants: the user confirms a preview to make one, and may revoke it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/task.hpp"
#include "image_jobs/error.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// Uses up the pending approval, whatever the outcome. The first one opens the image store.
Task<ImageResult<ConfirmedGrant>> confirm_image_approval(ConnectorRuntime& runtime,
                                                         std::string nonce, bool acknowledged);

Task<ImageResult<>> revoke_image_approval(ConnectorRuntime& runtime, std::string grant,
                                          std::uint64_t revision);

/// What the paired site is called in bindings. A new pairing has another id, so it inherits
/// nothing.
Task<std::optional<std::string>> paired_site_id(const ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
