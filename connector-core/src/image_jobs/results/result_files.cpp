/*
 * Stores, verifies, serves and removes the pictures of jobs on disk. A result is built in a
 * staging directory and renamed into place; later reads go through `open_verified_picture`, which
 * compares the manifest with job and workflow and the file with its digest. What a whole
 * verification found is kept in `VerifiedPictures`, so that a piece can be checked without hashing
 * the rest. That record takes no lock, so its users must not overlap.
 */
#include "image_jobs/results/result_files.hpp"

#include <algorithm>

#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "base/scope_exit.hpp"
#include "platform/files.hpp"
#include "platform/sha256.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

constexpr std::string_view picture_name = "output.png";
constexpr std::string_view manifest_name = "manifest.json";
constexpr std::string_view staging_prefix = ".tmp-image-";
constexpr std::uint64_t max_manifest_bytes = 4096;
constexpr std::uint64_t max_results_bytes = 256 << 20;
constexpr std::size_t max_result_dirs = 512;
constexpr std::size_t max_result_files = 2048;

/// The content of manifest.json.
struct Stored {
  // What `result_source_digest` gave for the job when the result was stored.
  std::string source;
  ResultManifest manifest;

  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(Stored, (), (source, manifest))

/// A real directory, with no link on the way to it.
bool is_canonical_dir(const Path& path) {
  const auto info = file_info(path);
  return info && info->kind == FileKind::Directory && canonical_path(path) == path;
}

ImageResult<std::vector<Path>> list_canonical_dir(const Path& path, std::size_t max_entries) {
  if (!is_canonical_dir(path)) return fail(JournalInvalid);
  // Asks for one entry more than allowed, to tell a full directory from an overfull one: with a
  // limit of 2, a third entry shows up and is refused.
  auto entries = list_dir(path, max_entries + 1);
  if (!entries || entries->size() > max_entries) return fail(JournalInvalid);
  return std::move(*entries);
}

ImageResult<Path> result_dir_path(const Path& results, std::string_view job_id) {
  // The id becomes part of a path, so only the form of a UUID is let through; a separator or `..`
  // cannot get in.
  if (!is_canonical_dir(results) || !is_canonical_uuid(job_id)) return fail(JournalInvalid);
  return results / job_id;
}

/// Nothing unless it is a regular file that a result could hold.
std::optional<std::uint64_t> result_file_size(const Path& path) {
  const auto info = file_info(path);
  if (!info || !open_capped(path, max_picture_bytes)) return std::nullopt;
  return info->size;
}

/// The size of all stored results.
ImageResult<std::uint64_t> measure_results(const Path& results) {
  const auto dirs = list_canonical_dir(results, max_result_dirs);
  if (!dirs) return fail(dirs);
  std::size_t files_left = max_result_files;
  std::uint64_t total = 0;
  for (const Path& dir : *dirs) {
    // The allowance for files is shared by all directories: after a first one with 2 files, 2046
    // are left for the others. A stray file directly under `results` fails here, as it is not a
    // directory.
    const auto files = list_canonical_dir(dir, files_left);
    if (!files) return fail(files);
    files_left -= files->size();
    for (const Path& file : *files) {
      const auto size = result_file_size(file);
      if (!size) return fail(JournalInvalid);
      total += *size;
    }
  }
  if (total > max_results_bytes) return fail(JournalInvalid);
  return total;
}

/// The content of the job's manifest.json; nothing when the job has no stored result.
ImageResult<std::optional<std::string>> read_manifest_text(const Path& results, const Job& job) {
  if (!is_canonical_uuid(job.id)) return fail(JournalInvalid);
  const Path dir = results / job.id;
  // With no link on the way to the directory there is none on the way to `results` either, and
  // each piece that is served takes one such look at the path instead of two.
  if (!is_canonical_dir(dir)) {
    // A missing directory means "no result" only while `results` itself is in place. Otherwise the
    // loss of the whole store would look like jobs that never had a picture.
    if (is_missing(dir) && is_canonical_dir(results)) return std::nullopt;
    return fail(JournalInvalid);
  }
  auto text = read_capped(dir / manifest_name, max_manifest_bytes);
  if (!text) return fail(JournalInvalid);
  return std::move(*text);
}

/// The manifest of the text, as long as it is that of the job and the workflow.
ImageResult<ResultManifest> matching_manifest(std::string_view text, const Job& job,
                                              const ImageWorkflow& active) {
  auto stored = decode_json<Stored>(text);
  if (!stored) return fail(JournalInvalid);
  const auto source = result_source_digest(job);
  if (!source) return fail(source);
  // The text could be read but describes another state of the job or another workflow, hence a
  // conflict and not damage.
  if (stored->source != *source || !manifest_matches_job(stored->manifest, job, active)) {
    return fail(JobConflict);
  }
  return std::move(stored->manifest);
}

ImageResult<File> open_picture(const Path& results, const Job& job) {
  auto file = open_capped(results / job.id / picture_name, max_picture_bytes);
  if (!file) return fail(JournalInvalid);
  return std::move(*file);
}

// `verified` points into the `VerifiedPictures` passed in, and holds until that entry is
// forgotten, replaced or cleared.
struct OpenPicture {
  File file;
  const VerifiedPicture& verified;
};

/// Whether a picture that is the same file as the one last verified whole is read and hashed whole
/// again.
enum class Verify { UnlessKnown, Whole };

/// The job's picture, and what its last whole verification found. The same manifest text for the
/// same job and workflow needs no second look. A picture verified whole leaves the digests of its
/// pieces behind, so that the pieces that follow are not verified whole again; one that is missing
/// or refused leaves none.
ImageResult<std::optional<OpenPicture>> open_verified_picture(const Path& results, const Job& job,
                                                              const ImageWorkflow& active,
                                                              VerifiedPictures& verified,
                                                              Verify verify) {
  // Each early return below drops what was known of the picture; only the two successful ends
  // dismiss this.
  ScopeExit forget([&] { verified.forget(job.id); });
  auto read = read_manifest_text(results, job);
  if (!read) return fail(read);
  std::optional<std::string>& text = *read;
  if (!text) return std::nullopt;
  const VerifiedPicture* known = verified.find(job.id);
  if (known &&
      (known->job != job || known->workflow != active.revision || known->manifest_text != *text)) {
    known = nullptr;
  }
  // A record that still fits spares decoding the text and computing the source digest again.
  auto manifest = known ? known->manifest : matching_manifest(*text, job, active);
  if (!manifest) return fail(manifest);

  auto file = open_picture(results, job);
  if (!file) return fail(file);
  // Taken before the bytes are read, so that a change meanwhile outdates what they show.
  const auto info = file->info();
  if (!info || info->size != manifest->bytes) return fail(JournalInvalid);
  // The same file as at the last verification. For `Whole` its bytes are hashed once more, and if
  // they still match, the digests of the pieces hold as well.
  if (known && known->file == *info) {
    if (verify == Verify::Whole && sha256_of_file(*file) != manifest->sha256) {
      return fail(JournalInvalid);
    }
    forget.dismiss();
    return OpenPicture{std::move(*file), *known};
  }

  // One pass yields the digest of the whole and those of the pieces. A picture of 150,000 bytes
  // has three: two of 65,536 and a last one of 18,928.
  auto digests = sha256_of_file_pieces(*file, result_chunk_bytes);
  if (!digests || to_hex(digests->whole) != manifest->sha256) return fail(JournalInvalid);
  forget.dismiss();
  const VerifiedPicture& kept =
      verified.keep(job.id, {job, active.revision, std::move(*text), std::move(*manifest), *info,
                             std::move(digests->pieces)});
  return OpenPicture{std::move(*file), kept};
}

ImageResult<> publish_result(const Path& results, std::string_view job_id, std::string_view text,
                             std::string_view picture) {
  const auto dir = result_dir_path(results, job_id);
  if (!dir) return fail(dir);
  const auto staging = create_temp_dir(results, staging_prefix);
  if (!staging) return fail(JournalInvalid);
  ScopeExit discard([&] { std::ignore = remove_tree(*staging); });

  // Both files are complete before the directory gets its final name, so a reader does not find a
  // picture without its manifest.
  if (!write_new_file(*staging / picture_name, picture) ||
      !write_new_file(*staging / manifest_name, text)) {
    return fail(JournalInvalid);
  }
  if (const auto renamed = rename_new(*staging, *dir); !renamed) {
    // The rename does not replace an existing result; the job already having one is reported as a
    // conflict.
    return fail(renamed.error() == std::errc::file_exists ? JobConflict : JournalInvalid);
  }
  // After the rename the staging path is gone, and there is nothing left to discard.
  discard.dismiss();
  return {};
}

ImageResult<> remove_if_only_result_files(const Path& dir) {
  // Fewer than two files are fine too, so a staging directory that is empty or half filled can be
  // removed.
  const auto files = list_canonical_dir(dir, 2);
  if (!files) return fail(files);
  const auto is_result_file = [](const Path& file) {
    const Path name = file.filename();
    return (name == picture_name || name == manifest_name) && result_file_size(file);
  };
  const auto remove = [](const Path& file) { return remove_file(file).has_value(); };
  // All names are checked before the first file is deleted. In a single pass, a foreign file in
  // second place would be noticed only after the first was gone.
  const bool removed = std::ranges::all_of(*files, is_result_file) &&
                       std::ranges::all_of(*files, remove) && remove_empty_dir(dir);
  if (!removed) return fail(JournalInvalid);
  return {};
}

}  // namespace

const VerifiedPicture* VerifiedPictures::find(std::string_view job_id) const {
  const auto found = pictures_.find(job_id);
  return found == pictures_.end() ? nullptr : &found->second;
}

const VerifiedPicture& VerifiedPictures::keep(std::string_view job_id, VerifiedPicture picture) {
  // A later verification replaces the earlier record. The reference stays good while other
  // pictures are added or forgotten, since a map does not move its elements.
  return pictures_.insert_or_assign(std::string(job_id), std::move(picture)).first->second;
}

void VerifiedPictures::forget(std::string_view job_id) {
  if (const auto found = pictures_.find(job_id); found != pictures_.end()) pictures_.erase(found);
}

ImageResult<ResultManifest> store_result(const Path& results, const Job& job,
                                         const ImageWorkflow& active, std::string_view picture,
                                         VerifiedPictures& verified) {
  // Forgotten first, so that a store that fails further down leaves no record behind.
  verified.forget(job.id);
  const auto used = measure_results(results);
  if (!used) return fail(used);
  // The manifest is not written yet, so it counts with its largest size. A picture of 1,000,000
  // bytes fits as long as at most 267,431,360 bytes are in use.
  if (*used + picture.size() + max_manifest_bytes > max_results_bytes) return fail(JournalInvalid);
  auto source = result_source_digest(job);
  if (!source) return fail(source);

  PieceSha256 hash(result_chunk_bytes);
  hash.update(picture);
  PieceDigests digests = hash.finish();
  Stored stored{std::move(*source),
                new_manifest(job, active, picture.size(), to_hex(digests.whole))};
  std::string text = encode_json(stored);
  if (const auto published = publish_result(results, job.id, text, picture); !published) {
    return fail(published);
  }
  // These are the bytes just written, so the first piece is served without reading them back.
  if (const auto info = file_info(results / job.id / picture_name);
      info && info->kind == FileKind::Regular && info->size == picture.size()) {
    verified.keep(job.id, {job, active.revision, std::move(text), stored.manifest, *info,
                           std::move(digests.pieces)});
  }
  return std::move(stored.manifest);
}

ImageResult<std::optional<ResultManifest>> load_verified_result(const Path& results, const Job& job,
                                                                const ImageWorkflow& active,
                                                                VerifiedPictures& verified) {
  const auto opened = open_verified_picture(results, job, active, verified, Verify::Whole);
  if (!opened) return fail(opened);
  const std::optional<OpenPicture>& found = *opened;
  if (!found) return std::nullopt;
  return found->verified.manifest;
}

ImageResult<ResultChunk> read_result_chunk(const Path& results, const Job& job,
                                           const ImageWorkflow& active, std::string_view revision,
                                           std::uint64_t offset, VerifiedPictures& verified) {
  // Only the start of a piece will do: 65,536 is the second piece, while 70,000 is refused before
  // the disk is touched.
  if (!is_digest(revision) || offset % result_chunk_bytes != 0) return fail(InputInvalid);
  const auto opened = open_verified_picture(results, job, active, verified, Verify::UnlessKnown);
  if (!opened) return fail(opened);
  const std::optional<OpenPicture>& found = *opened;
  if (!found) return fail(JobStateInvalid);
  const auto& [file, picture] = *found;
  const ResultManifest& manifest = picture.manifest;
  // Compared before the offset is held against the length, so that a caller with an outdated
  // revision learns of the conflict even if its offset lies past the end of the present picture.
  if (manifest.revision != revision) return fail(JobConflict);
  if (offset >= manifest.bytes) return fail(InputInvalid);

  const auto bytes =
      file.read_exactly(offset, std::min(manifest.bytes - offset, result_chunk_bytes));
  // The piece must be what was verified, whatever may have happened to the file since.
  const auto digest = bytes ? std::optional(system_sha256(*bytes)) : std::nullopt;
  if (!digest || *digest != picture.pieces.at(offset / result_chunk_bytes)) {
    // This destroys what `picture` and `manifest` refer to, so neither may be used afterwards.
    verified.forget(job.id);
    return fail(JournalInvalid);
  }
  return ResultChunk{.job_id = job.id,
                     .revision = manifest.revision,
                     .offset = offset,
                     .next_offset = offset + bytes->size(),
                     .sha256 = to_hex(*digest),
                     .data = to_base64(*bytes, Base64::StandardPadded)};
}

ImageResult<> remove_result_dir(const Path& results, std::string_view job_id,
                                VerifiedPictures& verified) {
  verified.forget(job_id);
  const auto dir = result_dir_path(results, job_id);
  if (!dir) return fail(dir);
  // Nothing to remove counts as success, so a removal can be repeated.
  if (is_missing(*dir)) return {};
  return remove_if_only_result_files(*dir);
}

ImageResult<> remove_staging_dirs(const Path& results) {
  if (!is_canonical_dir(results)) return fail(JournalInvalid);
  // The prefix does not tell an abandoned directory from one that a running `store_result` is
  // filling, so the two must not run at the same time.
  const auto entries = list_dir(results);
  if (!entries) return fail(JournalInvalid);
  for (const Path& entry : *entries) {
    const auto name = path_to_utf8(entry.filename());
    if (!name) return fail(JournalInvalid);
    if (!name->starts_with(staging_prefix)) continue;
    // The first leftover that cannot be removed ends the sweep, and those after it stay.
    if (const auto removed = remove_if_only_result_files(entry); !removed) return removed;
  }
  return {};
}

}  // namespace brisal_connector_core
