/*
 * Pins a weight file by its place, metadata and SHA-256 digest. `fingerprint_weight_file` first
 * lets `examine` fill in what the metadata tells, then has `hash_checked_file` check the header
 * and digest the content, and at last compares the metadata again. The endpoint, digest and model
 * id are filled in only after that comparison has passed.
 */
#include "image_jobs/weights/fingerprint.hpp"

#include <optional>
#include <ranges>
#include <utility>

#include "image_jobs/comfy/address.hpp"
#include "image_jobs/weights/safetensors.hpp"
#include "image_jobs/workflow/workflow.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t length_prefix_bytes = 8;
constexpr std::uint64_t min_header_bytes = 2;
constexpr std::uint64_t max_header_bytes = 1 << 20;

// Takes the last byte first, as it is the most significant: 08 01 followed by six zero bytes gives
// 0x0108, which is 264. The cast keeps a byte above 0x7F from being sign-extended over the higher
// bits. More than eight bytes would not fit.
std::uint64_t read_little_endian(std::string_view bytes) {
  std::uint64_t number = 0;
  for (const char byte : std::views::reverse(bytes)) {
    number = number << 8 | static_cast<std::uint8_t>(byte);
  }
  return number;
}

/// The fingerprint as far as the file's place and metadata give it.
std::optional<WeightFingerprint> examine(const Path& path) {
  if (!is_absolute_path(path)) return std::nullopt;
  // The folders on the way may be links, which the canonical path resolves; the file may not.
  const auto entry = file_info(path);
  if (!entry || entry->kind != FileKind::Regular) return std::nullopt;
  const auto canonical = canonical_path(path);
  if (!canonical) return std::nullopt;
  const auto name = path_to_utf8(canonical->filename());
  if (!name || !is_weight_file_name(*name)) return std::nullopt;
  // A time before 1970 is refused, as the cast to an unsigned number below would turn it into a
  // huge one.
  if (!is_weight_file_size(entry->size) || entry->modified.seconds < 0) return std::nullopt;
  return WeightFingerprint{
      .path = *canonical,
      .bytes = entry->size,
      .modified_secs = static_cast<std::uint64_t>(entry->modified.seconds),
      .modified_nanos = entry->modified.nanos,
      .checkpoint = *name,
  };
}

/// The file's first bytes up to the end of its header, if that header suits the role.
std::optional<std::string> read_checked_head(const File& file, std::uint64_t size,
                                             ImageWeightRole role) {
  const auto prefix = file.read_exactly(0, length_prefix_bytes);
  if (!prefix) return std::nullopt;
  const std::uint64_t length = read_little_endian(*prefix);
  // Cannot wrap, since `examine` has refused files of fewer than 32 bytes.
  const std::uint64_t rest = size - length_prefix_bytes;
  // At least one byte of data must follow the header: in a file of 1,000 bytes `rest` is 992, so a
  // length of 991 passes and 992 does not. The upper bound also limits how much is read into
  // memory.
  if (length < min_header_bytes || length > max_header_bytes || length >= rest) return std::nullopt;
  const auto header = file.read_exactly(length_prefix_bytes, length);
  if (!header || !check_safetensors_header(*header, rest - length, role)) return std::nullopt;
  return *prefix + *header;
}

// The header is checked before the digest is taken, so an unsuitable file is refused without
// reading what may be 64 GiB.
std::optional<std::string> hash_checked_file(const WeightFingerprint& examined,
                                             ImageWeightRole role, const std::stop_token& stop) {
  const auto file = File::open(examined.path);
  if (!file) return std::nullopt;
  const auto head = read_checked_head(*file, examined.bytes, role);
  if (!head) return std::nullopt;
  auto digest = sha256_of_file(*file, stop, *head);
  if (!digest) return std::nullopt;
  return std::move(*digest);
}

}  // namespace

std::string checkpoint_model_id(std::string_view sha256) {
  return "checkpoint-" + std::string(sha256.substr(0, model_id_digits));
}

ImageResult<WeightFingerprint> fingerprint_weight_file(std::string_view endpoint, const Path& path,
                                                       ImageWeightRole role,
                                                       const std::stop_token& stop) {
  if (const auto address = check_backend_url(endpoint); !address) return fail(address);
  auto fingerprint = examine(path);
  if (!fingerprint) return fail(ImageErrorCode::InputInvalid);
  const auto digest = hash_checked_file(*fingerprint, role, stop);
  if (!digest) return fail(ImageErrorCode::InputInvalid);
  // Nothing kept other programs from writing to the file meanwhile.
  if (!weight_file_unchanged(*fingerprint)) return fail(ImageErrorCode::JobConflict);

  fingerprint->endpoint = endpoint;
  fingerprint->sha256 = *digest;
  fingerprint->model = checkpoint_model_id(*digest);
  return std::move(*fingerprint);
}

// The path must still be its own canonical form, which it no longer is when a folder on the way
// has been replaced by a link. `std::cmp_equal` compares signed with unsigned by value, so a
// negative time equals no recorded one.
bool weight_file_unchanged(const WeightFingerprint& file) {
  const auto entry = file_info(file.path);
  return entry && entry->kind == FileKind::Regular && canonical_path(file.path) == file.path &&
         entry->size == file.bytes && std::cmp_equal(entry->modified.seconds, file.modified_secs) &&
         entry->modified.nanos == file.modified_nanos;
}

}  // namespace brisal_connector_core
