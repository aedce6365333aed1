// Fingerprints all files of a set-up. That reads every byte of them, so it belongs on a worker:
// `co_await offload([&](std::stop_token stop) { ... })`.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/record.hpp"
#include "image_jobs/approval/setup.hpp"
#include "image_jobs/error.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

/// The paths of the two files that the z-image recipe needs beside its diffusion model.
struct ZImageFiles {
  std::string encoder;
  std::string vae;

  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(ZImageFiles, (), (encoder, vae))

/// The set-up that the chosen files would make. A refused file is named by the error's stage.
ImageCheckResult<ApprovedImageSetup> fingerprint_approval_files(
    std::string_view endpoint, const Path& path, const std::optional<ZImageFiles>& z_image,
    const std::stop_token& stop = {});

/// The stored set-up if its files are still those that were approved, else `JobConflict` or the
/// refusal of a file. Nothing when no set-up is stored.
ImageCheckResult<std::optional<ApprovedImageSetup>> check_local_image_files(
    const Path& image_dir, const std::stop_token& stop = {});

}  // namespace brisal_connector_core
