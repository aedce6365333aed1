// The check that a file is well-formed safetensors, and of the model family that its role needs.
#pragma once

#include <cstdint>
#include <string_view>

#include "image_jobs/error.hpp"
#include "image_jobs/weights/role.hpp"

namespace brisal_connector_core {

/// The tensors of the JSON `header` must cover the `data_length` bytes behind it exactly.
ImageResult<> check_safetensors_header(std::string_view header, std::uint64_t data_length,
                                       ImageWeightRole role);

}  // namespace brisal_connector_core
