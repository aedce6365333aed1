// The stored pictures: under `results`, a directory for each job with output.png and manifest.json.
// All of it blocks. `results` is a canonical path, and no link is ever followed or deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image_jobs/results/manifest.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

struct ResultChunk {
  std::string job_id;
  std::string revision;
  std::uint64_t offset = 0;
  std::uint64_t next_offset = 0;
  /// Of this piece alone.
  std::string sha256;
  /// In padded standard base64.
  std::string data;
};
BOOST_DESCRIBE_STRUCT(ResultChunk, (), (job_id, revision, offset, next_offset, sha256, data))

/// Stores a checked picture whole or not at all, if the budget of all results allows.
ImageResult<ResultManifest> store_result(const Path& results, const Job& job,
                                         const ImageWorkflow& active, std::string_view picture);

/// Nothing when the job has no stored result. One that belongs to another version of the job or
/// the workflow is `JobConflict`, a damaged one `JournalInvalid`.
ImageResult<std::optional<ResultManifest>> load_verified_result(const Path& results, const Job& job,
                                                                const ImageWorkflow& active);

/// The piece at `offset` of the picture whose manifest has this revision, verified anew.
ImageResult<ResultChunk> read_result_chunk(const Path& results, const Job& job,
                                           const ImageWorkflow& active, std::string_view revision,
                                           std::uint64_t offset);

/// Deletes nothing from a directory that holds more than a result's two files.
ImageResult<> remove_result_dir(const Path& results, std::string_view job_id);
/// Likewise removes what an interrupted `store_result` left behind.
ImageResult<> remove_staging_dirs(const Path& results);

}  // namespace brisal_connector_core
