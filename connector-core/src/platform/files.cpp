/*
 * Builds the higher file operations on the platform's primitives: capped reads, hashing, atomic
 * writes, and the making and removing of folders. Temporary files and folders share one routine
 * that draws random names until one is free, and both hash functions share one read loop. Failures
 * come back as IoResult errors, and a half-done write is cleaned up on a best-effort basis without
 * hiding the first error.
 */
#include "platform/files.hpp"

#include <algorithm>
#include <tuple>

#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "platform/sha256.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t hash_buffer_bytes = std::size_t{1} << 20;
constexpr int max_name_attempts = 65536;
constexpr std::size_t random_name_length = 6;
// write_file_atomically creates names with this prefix and remove_unfinished_writes recognises
// them by it, so both must use the same prefix and length.
constexpr std::string_view unfinished_prefix = ".tmp";

// Six characters out of 62 give about 56.8 billion names, so a clash is rare and the retry loop
// seldom takes a second turn.
std::string random_name(std::string_view prefix) {
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name(prefix);
  for (std::size_t i = 0; i < random_name_length; ++i)
    name += alphabet[random_below(alphabet.size())];
  return name;
}

/// Draws names in `parent` until `create` finds one that is not taken.
IoResult<Path> create_under_fresh_name(const Path& parent, std::string_view prefix, auto create) {
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    Path path = parent / path_from_utf8(random_name(prefix));
    const IoResult<> created = create(path);
    if (created) return path;
    // Only a taken name is worth another draw. Other errors, such as a missing parent, would recur
    // with each name.
    if (created.error() != std::errc::file_exists) return fail(created);
  }
  return fail(std::make_error_code(std::errc::file_exists));
}

/// Removes the file again when it cannot be written whole.
IoResult<> create_and_fill(const Path& path, File::Mode mode, std::string_view bytes) {
  auto file = File::open(path, mode);
  if (!file) return fail(file);
  auto written = file->write(bytes);
  // Success is reported only after the flush, so write_file_atomically never puts a file in place
  // whose bytes were not yet flushed.
  if (written) written = file->flush_to_disk();
  if (!written) std::ignore = remove_file(path);
  return written;
}

bool is_kind(const Path& path, FileKind kind) {
  const auto info = file_info(path);
  return info && info->kind == kind;
}

// Tries the folder itself first and climbs only when a parent is missing. For "a/b/c" with just
// "a" present, c fails, b is created, and c is tried again. The test for a relative part ends the
// recursion at the root.
IoResult<> create_with_parents(const Path& path) {
  auto created = create_dir(path);
  if (!created && is_not_found(created.error()) && path.has_relative_path()) {
    const auto parent = create_with_parents(path.parent_path());
    if (!parent) return parent;
    created = create_dir(path);
  }
  // A folder that exists already, or that someone else made in the meantime, counts as success. A
  // file or a link of that name does not.
  if (!created && is_kind(path, FileKind::Directory)) return {};
  return created;
}

/// Hands the bytes from `offset` to the end of the file to `take`, a buffer at a time.
IoResult<> read_to_end(const File& file, std::uint64_t offset, const std::stop_token& stop,
                       auto take) {
  std::vector<char> buffer(hash_buffer_bytes);
  // The stop is looked at before each buffer, so a cancelled read ends after at most 1 MiB more.
  while (!stop.stop_requested()) {
    const auto read = file.read_at(offset, buffer);
    if (!read) return fail(read);
    if (*read == 0) return {};
    // The view points into the reused buffer and holds only until the next read, so the callback
    // must not keep it.
    take(std::string_view(buffer.data(), *read));
    offset += *read;
  }
  return fail(std::make_error_code(std::errc::operation_canceled));
}

}  // namespace

// A single read may return fewer bytes than asked for, so the loop continues where the last one
// ended: 10 bytes may come as 4 and then 6. A count of 0 returns an empty string without reading.
IoResult<std::string> File::read_exactly(std::uint64_t offset, std::size_t count) const {
  std::string bytes(count, '\0');
  for (std::size_t filled = 0; filled < count;) {
    const auto read = read_at(offset + filled, std::span(bytes).subspan(filled));
    if (!read) return fail(read);
    if (*read == 0) return fail(IoError::EndOfFile);
    filled += *read;
  }
  return bytes;
}

// Only a definite "not found" counts. When the lookup fails for another reason, such as denied
// access, the answer is false.
bool is_missing(const Path& path) {
  const auto info = file_info(path);
  return !info && is_not_found(info.error());
}

bool is_link(const Path& path) {
  const auto info = file_info(path);
  return info && info->kind == FileKind::Link;
}

// The kind and size are checked before the file is opened, and the size is compared again on the
// open handle to notice a change in between.
IoResult<File> open_capped(const Path& path, std::uint64_t max_bytes) {
  const auto before = file_info(path);
  if (!before) return fail(before);
  if (before->kind != FileKind::Regular) return fail(IoError::NotRegularFile);
  if (before->size > max_bytes) return fail(IoError::TooLarge);
  auto file = File::open(path);
  if (!file) return file;
  const auto opened = file->info();
  if (!opened) return fail(opened);
  if (opened->size != before->size) return fail(IoError::Changed);
  return file;
}

IoResult<std::string> read_capped(const Path& path, std::uint64_t max_bytes) {
  const auto file = File::open(path);
  if (!file) return fail(file);
  const auto info = file->info();
  if (!info) return fail(info);
  if (info->size > max_bytes) return fail(IoError::TooLarge);

  // The spare byte finds the end of the file, or that it has grown meanwhile.
  std::string bytes(info->size + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    const auto read = file->read_at(filled, std::span(bytes).subspan(filled));
    if (!read) return fail(read);
    if (*read == 0) break;
    filled += *read;
    if (filled > max_bytes) return fail(IoError::TooLarge);
    // For a file of 100 bytes and a limit of 1000 the buffer starts at 101. If the file has grown
    // to fill it, the next size is 203. The check above ensures that the new size exceeds what is
    // filled.
    if (filled == bytes.size()) bytes.resize(std::min(2 * filled, max_bytes) + 1);
  }
  bytes.resize(filled);
  return bytes;
}

// The bytes in already_read must be the file's beginning, because reading resumes at the offset
// equal to their length.
IoResult<std::string> sha256_of_file(const File& file, const std::stop_token& stop,
                                     std::string_view already_read) {
  SystemSha256 hash;
  hash.update(already_read);
  const auto read = read_to_end(file, already_read.size(), stop,
                                [&](std::string_view bytes) { hash.update(bytes); });
  if (!read) return fail(read);
  return to_hex(hash.finish());
}

IoResult<PieceDigests> sha256_of_file_pieces(const File& file, std::size_t piece_bytes) {
  PieceSha256 hash(piece_bytes);
  // The empty stop token can never request a stop, so this read cannot be cancelled.
  const auto read = read_to_end(file, 0, {}, [&](std::string_view bytes) { hash.update(bytes); });
  if (!read) return fail(read);
  return hash.finish();
}

IoResult<> write_new_file(const Path& path, std::string_view bytes) {
  return create_and_fill(path, File::Mode::CreateNew, bytes);
}

// The new content is written and flushed under a temporary name in the target's own folder and
// then takes the target's place. A missing target is fine, but a folder or a link there is
// refused. If the replacement fails, the temporary file is removed.
IoResult<> write_file_atomically(const Path& path, std::string_view bytes) {
  if (const auto info = file_info(path); info && info->kind != FileKind::Regular) {
    return fail(IoError::NotRegularFile);
  }
  const auto temporary = create_under_fresh_name(
      path.parent_path(), unfinished_prefix,
      [&](const Path& name) { return create_and_fill(name, File::Mode::CreateTemporary, bytes); });
  if (!temporary) return fail(temporary);
  const auto replaced = replace_file(*temporary, path);
  if (!replaced) std::ignore = remove_file(*temporary);
  return replaced;
}

// Matches ".tmp" plus six more bytes, ten in all. A write in progress has such a name too, so this
// must not run alongside write_file_atomically in the same folder. A folder that cannot be listed
// is skipped silently.
void remove_unfinished_writes(const Path& folder) {
  for (const Path& entry : list_dir(folder).value_or(std::vector<Path>())) {
    const std::string name = path_for_display(entry.filename());
    if (name.starts_with(unfinished_prefix) &&
        name.size() == unfinished_prefix.size() + random_name_length) {
      std::ignore = remove_file(entry);
    }
  }
}

IoResult<> ensure_private_dir(const Path& path) {
  // With a trailing separator the system would follow a link in the last component.
  const Path folder = path.has_filename() ? path : path.parent_path();
  if (is_kind(folder, FileKind::Link)) return fail(IoError::LinkedFolder);
  return create_with_parents(folder);
}

IoResult<Path> create_temp_dir(const Path& parent, std::string_view prefix) {
  return create_under_fresh_name(parent, prefix, create_dir);
}

// Links are removed as entries and not followed, since only a real directory is descended into.
// Children go first because the last call needs an empty folder. The first failure ends the work,
// and what was removed by then stays removed.
IoResult<> remove_tree(const Path& path) {
  if (!is_kind(path, FileKind::Directory)) return remove_file(path);
  const auto entries = list_dir(path);
  if (!entries) return fail(entries);
  for (const Path& entry : *entries) {
    if (const auto removed = remove_tree(entry); !removed) return removed;
  }
  return remove_empty_dir(path);
}

}  // namespace brisal_connector_core
