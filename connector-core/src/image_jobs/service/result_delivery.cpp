/*
 * Delivers the picture of a ready job out of local storage, filling that storage from ComfyUI when
 * it is empty. deliver_manifest looks for a stored result and otherwise downloads, checks and
 * stores one; deliver_chunk then reads pieces of it. Both test expiry and state first and do their
 * file work through offload. They share the store's record of verified pictures, which is handed
 * to each function that reads or writes a result.
 */
#include "image_jobs/service/result_delivery.hpp"

#include "base/event_loop.hpp"
#include "image_jobs/results/png_check.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

ImageResult<> check_deliverable(const Job& job, UnixSeconds now) {
  // Expiry is tested before the state, so a job past its time gives JobExpired whatever state it
  // is in.
  if (now >= job.expires_at) return fail(JobExpired);
  if (job.state != JobState::Ready) return fail(JobStateInvalid);
  return {};
}

Task<ImageResult<ResultManifest>> fetch_result(ImageStore& store, const Job& job) {
  // The file name means something only to the ComfyUI that made the picture, so a store that now
  // points to another endpoint cannot fetch it.
  if (job.endpoint != store.backend().endpoint_digest()) co_return fail(JobUnavailable);
  // Relies on at least one output. note_outcome sets exactly one in the same step that makes a job
  // Ready, and check_deliverable has required that state.
  auto download = co_await store.backend().download_output(job.outputs.front().filename);
  if (!download) co_return fail(download);
  co_return co_await offload([&]() -> ImageResult<ResultManifest> {
    // Even wiping and freeing megabytes is work that the network thread is spared.
    const SecretText bytes = std::move(*download);
    // The picture must have the size that the job asked for; bytes that fail the check are never
    // stored.
    const auto picture = check_result_png(bytes, job.spec.width, job.spec.height);
    if (!picture) return fail(picture);
    return store_result(store.results_dir(), job, store.workflow(), *picture,
                        store.verified_pictures());
  });
}

}  // namespace

Task<ImageResult<ResultManifest>> deliver_manifest(ImageStore& store, const Job& job,
                                                   UnixSeconds now) {
  if (const auto due = check_deliverable(job, now); !due) co_return fail(due);
  auto stored = co_await offload([&] {
    return load_verified_result(store.results_dir(), job, store.workflow(),
                                store.verified_pictures());
  });
  if (!stored) co_return fail(stored);
  // Three outcomes are possible: an error was returned above, a manifest is returned here, and an
  // empty value means that nothing is stored yet and leads to the download.
  if (auto& manifest = *stored) co_return std::move(*manifest);
  co_return co_await fetch_result(store, job);
}

Task<ImageResult<ResultChunk>> deliver_chunk(ImageStore& store, const Job& job,
                                             std::string_view revision, std::uint64_t offset,
                                             UnixSeconds now) {
  if (const auto due = check_deliverable(job, now); !due) co_return fail(due);
  co_return co_await offload([&] {
    return read_result_chunk(store.results_dir(), job, store.workflow(), revision, offset,
                             store.verified_pictures());
  });
}

}  // namespace brisal_connector_core
