// The routes that only inform. Those under /api/ answer as Ollama would, with less detail.
#pragma once

#include "base/task.hpp"
#include "gateway/request.hpp"

namespace brisal_connector_core {

Task<RouteResult> handle_ping(const SiteRequest& request);
Task<RouteResult> handle_status(const SiteRequest& request);
Task<RouteResult> handle_version(const SiteRequest& request);
Task<RouteResult> handle_tags(const SiteRequest& request);
Task<RouteResult> handle_show(const SiteRequest& request);

}  // namespace brisal_connector_core
