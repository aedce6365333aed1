// The addresses at which the connector will talk to a ComfyUI server.
#pragma once

#include <string_view>

#include "base/url.hpp"
#include "image_jobs/error.hpp"

namespace brisal_connector_core {

/// Accepts only `http://127.0.0.1:PORT/` and `http://[::1]:PORT/`, and never Ollama's port.
ImageResult<Url> check_backend_url(std::string_view endpoint);

}  // namespace brisal_connector_core
