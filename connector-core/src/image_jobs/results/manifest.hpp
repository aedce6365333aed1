// The manifest of a stored picture, and the digests that tie it to the job that made it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image_jobs/journal/records.hpp"
#include "image_jobs/workflow/workflow.hpp"

namespace brisal_connector_core {

inline constexpr std::uint64_t result_chunk_bytes = 65'536;

struct ResultManifest {
  std::string job_id;
  std::string revision;
  std::string mime;
  std::uint64_t bytes = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string sha256;
  std::uint64_t chunk_bytes = 0;
  UnixSeconds expires_at = 0;
  std::string workflow_revision;
  std::string model;
  std::uint32_t seed = 0;
  std::optional<std::uint64_t> compute_ms;

  bool operator==(const ResultManifest&) const = default;
  static constexpr RecordRules rules{.omitted_when_empty = "compute_ms", .closed = true};
};
BOOST_DESCRIBE_STRUCT(ResultManifest, (),
                      (job_id, revision, mime, bytes, width, height, sha256, chunk_bytes,
                       expires_at, workflow_revision, model, seed, compute_ms))

/// The manifest of the job's picture, given its length and its SHA-256.
[[nodiscard]] ResultManifest new_manifest(const Job& job, const ImageWorkflow& active,
                                          std::uint64_t bytes, std::string sha256);

/// The manifest's revision. It leaves out `compute_ms`, which a site is not always sent.
[[nodiscard]] std::string result_manifest_sha256(ResultManifest manifest);

/// Covers what decides a job's picture. `JobStateInvalid` unless the job is ready.
ImageResult<std::string> result_source_digest(const Job& job);

[[nodiscard]] bool manifest_matches_job(const ResultManifest& manifest, const Job& job,
                                        const ImageWorkflow& active);

}  // namespace brisal_connector_core
