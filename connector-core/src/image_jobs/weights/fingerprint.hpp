// The fingerprint that pins a weight file: where it lies, its size, its time and its content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "image_jobs/error.hpp"
#include "image_jobs/weights/role.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

inline constexpr std::uint64_t min_weight_file_bytes = 32;
inline constexpr std::uint64_t max_weight_file_bytes = std::uint64_t{64} << 30;
/// How much of a digest a model id carries.
inline constexpr std::size_t model_id_digits = 16;

[[nodiscard]] constexpr bool is_weight_file_size(std::uint64_t bytes) {
  return bytes >= min_weight_file_bytes && bytes <= max_weight_file_bytes;
}

struct WeightFingerprint {
  /// The address of the ComfyUI server that loads the file, as the user entered it.
  std::string endpoint = {};
  /// Canonical.
  Path path;
  std::string sha256 = {};
  std::uint64_t bytes = 0;
  std::uint64_t modified_secs = 0;
  std::uint32_t modified_nanos = 0;
  std::string model = {};
  /// The file's name.
  std::string checkpoint;

  bool operator==(const WeightFingerprint&) const = default;
};

/// The model id of a single file.
[[nodiscard]] std::string checkpoint_model_id(std::string_view sha256);

/// Blocks while it reads the whole file, unless it is stopped. A file that changes meanwhile is a
/// `JobConflict`; every other refusal is `InputInvalid`.
ImageResult<WeightFingerprint> fingerprint_weight_file(std::string_view endpoint, const Path& path,
                                                       ImageWeightRole role,
                                                       const std::stop_token& stop = {});

/// Blocks, but goes by the file's place, size and time alone.
[[nodiscard]] bool weight_file_unchanged(const WeightFingerprint& file);

}  // namespace brisal_connector_core
