// What a weight file is for.
#pragma once

#include "base/enum_names.hpp"

namespace brisal_connector_core {

/// `Other` is a found file whose role nothing points to; no file can be approved for it.
BOOST_DEFINE_ENUM_CLASS(ImageWeightRole, Checkpoint, Diffusion, TextEncoder, Vae, Other)

}  // namespace brisal_connector_core
