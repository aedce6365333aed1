// The chat route: opens, checks and admits a chat, and hands it to the relay.
#pragma once

#include "base/task.hpp"
#include "gateway/request.hpp"

namespace brisal_connector_core {

Task<RouteResult> handle_chat(const SiteRequest& request);

}  // namespace brisal_connector_core
