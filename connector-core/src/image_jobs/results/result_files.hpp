// The stored pictures: under `results`, a directory for each job with output.png and manifest.json.
// All of it blocks. `results` is a canonical path, and no link is ever followed or deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image_jobs/results/manifest.hpp"
#include "platform/files.hpp"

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

/// A stored picture as it was when it was last known whole and sound.
struct VerifiedPicture {
  Job job;
  /// The revision of the store's workflow at the time.
  std::string workflow;
  /// As manifest.json held it.
  std::string manifest_text;
  ResultManifest manifest;
  FileInfo file;
  /// Of each piece of `result_chunk_bytes`.
  std::vector<Sha256Digest> pieces;
};

/// The digests of the pieces of pictures that were verified whole, so that serving a piece reads
/// and hashes that piece alone. They live in memory only, with the store that owns them. A picture
/// counts only while its job, the workflow, its manifest and its file (which file, its length and
/// its time of change) are those that were verified; the functions below forget it whenever they
/// store or remove a result, or find it missing or damaged.
class VerifiedPictures {
 public:
  [[nodiscard]] const VerifiedPicture* find(std::string_view job_id) const;
  const VerifiedPicture& keep(std::string_view job_id, VerifiedPicture picture);
  void forget(std::string_view job_id);
  void clear() { pictures_.clear(); }

 private:
  std::map<std::string, VerifiedPicture, std::less<>> pictures_;
};

/// Stores a checked picture whole or not at all, if the budget of all results allows.
ImageResult<ResultManifest> store_result(const Path& results, const Job& job,
                                         const ImageWorkflow& active, std::string_view picture,
                                         VerifiedPictures& verified);

/// Reads and hashes the picture whole, and keeps the digests of its pieces for those that follow.
/// Nothing when the job has no stored result. One that belongs to another version of the job or
/// the workflow is `JobConflict`, a damaged one `JournalInvalid`.
ImageResult<std::optional<ResultManifest>> load_verified_result(const Path& results, const Job& job,
                                                                const ImageWorkflow& active,
                                                                VerifiedPictures& verified);

/// The piece at `offset` of the picture whose manifest has this revision, as a site is sent it.
/// The manifest is checked anew each time, the picture's bytes against the digests of their last
/// whole verification.
ImageResult<ResultChunk> read_result_chunk(const Path& results, const Job& job,
                                           const ImageWorkflow& active, std::string_view revision,
                                           std::uint64_t offset, VerifiedPictures& verified);

/// Deletes nothing from a directory that holds more than a result's two files.
ImageResult<> remove_result_dir(const Path& results, std::string_view job_id,
                                VerifiedPictures& verified);
/// Likewise removes what an interrupted `store_result` left behind.
ImageResult<> remove_staging_dirs(const Path& results);

}  // namespace brisal_connector_core
