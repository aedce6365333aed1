/*
 * Builds the manifest of a picture from its job and the workflow, and checks a stored manifest by
 * building it again and comparing the two. The picture's bytes are not read here; their length and
 * digest come from the caller.
 */
#include "image_jobs/results/manifest.hpp"

#include "base/crypto.hpp"

namespace brisal_connector_core {

ResultManifest new_manifest(const Job& job, const ImageWorkflow& active, std::uint64_t bytes,
                            std::string sha256) {
  ResultManifest manifest{.job_id = job.id,
                          .mime = "image/png",
                          .bytes = bytes,
                          .width = job.spec.width,
                          .height = job.spec.height,
                          .sha256 = std::move(sha256),
                          .chunk_bytes = result_chunk_bytes,
                          .expires_at = job.expires_at,
                          .workflow_revision = job.workflow,
                          .model = active.model,
                          .seed = job.spec.seed,
                          .compute_ms = job.compute_ms};
  manifest.revision = result_manifest_sha256(manifest);
  return manifest;
}

std::string result_manifest_sha256(ResultManifest manifest) {
  // A revision cannot cover itself, so it is emptied in this copy; a finished manifest thus gives
  // the same digest again.
  manifest.revision.clear();
  manifest.compute_ms.reset();
  return sha256_hex(encode_json(manifest));
}

ImageResult<std::string> result_source_digest(const Job& job) {
  if (job.state != JobState::Ready || job.outputs.size() != 1) {
    return fail(ImageErrorCode::JobStateInvalid);
  }
  // The order of the items is part of the digest, so moving, adding or dropping one makes stored
  // results no longer match.
  return sha256_hex(write_json(JsonArray{
      to_json(job.binding), job.id, to_json(job.spec), job.workflow, to_json(job.endpoint),
      to_json(job.prompt_id), to_json(job.outputs), job.expires_at}));
}

bool manifest_matches_job(const ResultManifest& manifest, const Job& job,
                          const ImageWorkflow& active) {
  // Length and digest come from the manifest itself, so they need checks of their own; the
  // comparison covers the rest, `compute_ms` included.
  return job.workflow == active.revision && manifest.bytes > 0 &&
         manifest.bytes <= max_picture_bytes && is_digest(manifest.sha256) &&
         manifest == new_manifest(job, active, manifest.bytes, manifest.sha256);
}

}  // namespace brisal_connector_core
