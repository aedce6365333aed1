// What the image store does when a site fetches the largest picture there is piece by piece, as
// the site's commands do it, beside the same work done once on the whole picture: reading it,
// hashing it and writing it in base64. Times are nanoseconds.
//
//   bench-pieces FOLDER   stores the picture in FOLDER, and prints the time of all its pieces, that
//                         of its first delivery after a restart (its manifest, then all its
//                         pieces), and that of the work done once
#include <chrono>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>

#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "image_jobs/results/result_files.hpp"
#include "platform/sha256.hpp"

namespace {

using namespace brisal_connector_core;
using Clock = std::chrono::steady_clock;

const ImageWorkflow workflow{"model", CheckpointNames{"sd.safetensors"}, std::string(64, 'a')};

Job ready_job() {
  const std::string id = new_uuid();
  return {.id = id,
          .binding = {"connector", "site", "shop", "grant", 1},
          .key = new_uuid(),
          .spec = {"a lighthouse", "", 2048, 2048, 7, 4},
          .workflow = workflow.revision,
          .state = JobState::Ready,
          .expires_at = UnixSeconds{1} << 40,
          .endpoint = std::string(64, 'd'),
          .prompt_id = new_uuid(),
          .outputs = {{"brisal-" + id + "_00001_.png"}}};
}

std::int64_t nanoseconds_of(auto work) {
  const auto start = Clock::now();
  work();
  return (Clock::now() - start) / std::chrono::nanoseconds(1);
}

void serve_every_chunk(const Path& results, const Job& job, const ResultManifest& manifest,
                       VerifiedPictures& verified) {
  for (std::uint64_t offset = 0; offset < manifest.bytes;) {
    offset = read_result_chunk(results, job, workflow, manifest.revision, offset, verified)
                 .value()
                 .next_offset;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) throw std::invalid_argument("usage: bench-pieces FOLDER");
  const Path results = canonical_path(path_from_utf8(argv[1])).value() / "results";
  ensure_private_dir(results).value();
  const Job job = ready_job();
  std::string picture(max_picture_bytes, '\0');
  fill_random({reinterpret_cast<std::uint8_t*>(picture.data()), picture.size()});
  VerifiedPictures verified;
  const ResultManifest manifest = store_result(results, job, workflow, picture, verified).value();

  // Whatever reads the new file first pays for more than reading it.
  load_verified_result(results, job, workflow, verified).value().value();
  const auto pieces = nanoseconds_of([&] { serve_every_chunk(results, job, manifest, verified); });
  const auto after_restart = nanoseconds_of([&] {
    VerifiedPictures restarted;
    load_verified_result(results, job, workflow, restarted).value().value();
    serve_every_chunk(results, job, manifest, restarted);
  });
  const auto once = nanoseconds_of([&] {
    const std::string bytes =
        read_capped(results / job.id / "output.png", max_picture_bytes).value();
    if (to_hex(system_sha256(bytes)) != manifest.sha256) {
      throw std::runtime_error("not the stored picture");
    }
    std::ignore = to_base64(bytes, Base64::StandardPadded);
  });
  std::cout << pieces << ' ' << after_restart << ' ' << once << std::endl;
}
