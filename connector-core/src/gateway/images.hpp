// The image route: opens a site's command for the image service, and seals whatever comes of it.
#pragma once

#include "base/task.hpp"
#include "gateway/request.hpp"

namespace brisal_connector_core {

Task<RouteResult> handle_images(const SiteRequest& request);

}  // namespace brisal_connector_core
