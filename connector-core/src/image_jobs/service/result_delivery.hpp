// How a ready job's picture reaches a site: its manifest first, then piece by piece.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/task.hpp"
#include "image_jobs/results/result_files.hpp"
#include "image_jobs/store.hpp"

namespace brisal_connector_core {

/// The first call fetches the picture from ComfyUI, checks it and stores it.
Task<ImageResult<ResultManifest>> deliver_manifest(ImageStore& store, const Job& job,
                                                   UnixSeconds now);

Task<ImageResult<ResultChunk>> deliver_chunk(ImageStore& store, const Job& job,
                                             std::string_view revision, std::uint64_t offset,
                                             UnixSeconds now);

}  // namespace brisal_connector_core
