// The check of a picture from ComfyUI, of which nothing but the pixels may reach a site.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "image_jobs/error.hpp"

namespace brisal_connector_core {

/// Encodes anew the pixels of a flawless still PNG of this size, in 8-bit RGB or RGBA. Anything
/// else is `BackendUnconfirmed`. A large picture takes seconds, so this belongs on a worker.
ImageResult<std::string> check_result_png(std::string_view bytes, std::uint32_t width,
                                          std::uint32_t height);

}  // namespace brisal_connector_core
