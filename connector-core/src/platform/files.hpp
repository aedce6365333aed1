// Files and folders. Every operation blocks, and none follows a link in a path's last component
// unless it says so. What is created is private to the user, as far as the system has modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.hpp"
#include "platform/io_result.hpp"
#include "platform/paths.hpp"
#include "platform/sha256.hpp"

namespace brisal_connector_core {

enum class FileKind {
  Regular,
  Directory,
  /// A symbolic link; on Windows any reparse point that stands for another name, junctions too.
  Link,
  /// A pipe, a socket or a device.
  Special,
};

/// Counted from the Unix epoch; `seconds` is negative before it.
struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;
  bool operator==(const FileTime&) const = default;
};

/// Which file it is, whatever its name: another file put in its place has another.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

struct FileInfo {
  FileKind kind = FileKind::Regular;
  std::uint64_t size = 0;
  FileTime modified;
  FileId id;
  bool operator==(const FileInfo&) const = default;
};

IoResult<FileInfo> file_info(const Path& path);

/// False also when the entry cannot be examined.
inline bool entry_exists(const Path& path) { return file_info(path).has_value(); }
/// True only when the entry is known not to exist.
bool is_missing(const Path& path);
bool is_link(const Path& path);

/// An open regular file. Others may still read, write, rename and delete it.
class File {
 public:
  enum class Mode {
    Read,
    /// Reads and writes; a missing file is created empty.
    Update,
    /// Writes at the end; a missing file is created.
    Append,
    /// Fails when the name is taken.
    CreateNew,
    /// As `CreateNew`, and marked as temporary until `replace_file` moves it.
    CreateTemporary,
  };

  /// Refuses a link, a directory or a special file with `IoError::NotRegularFile`.
  static IoResult<File> open(const Path& path, Mode mode = Mode::Read);

  IoResult<FileInfo> info() const;

  /// Reads up to a buffer's worth, and 0 bytes at the end of the file.
  IoResult<std::size_t> read_at(std::uint64_t offset, std::span<char> buffer) const;

  /// Fails with `IoError::EndOfFile` when the file is too short.
  IoResult<std::string> read_exactly(std::uint64_t offset, std::size_t count) const;

  IoResult<> write(std::string_view bytes);
  IoResult<> flush_to_disk();

  /// Takes the exclusive lock until this handle closes, or fails at once with `IoError::Locked`.
  /// It keeps out other handles of this process too.
  IoResult<> try_lock();

 private:
  explicit File(Handle handle) : handle_(std::move(handle)) {}

  Handle handle_;
};

/// Opens a regular file of at most `max_bytes` for reading. Fails with `IoError::NotRegularFile`,
/// `TooLarge`, or `Changed` when its size changes while it is being opened.
IoResult<File> open_capped(const Path& path, std::uint64_t max_bytes);

/// The content of a file. Fails with `IoError::NotRegularFile` or `TooLarge`.
IoResult<std::string> read_capped(const Path& path, std::uint64_t max_bytes);

/// The SHA-256 of a file in lower-case hexadecimal, in constant memory. `already_read` stands in
/// for the file's first bytes, so that the digest covers the very bytes that a caller examined.
/// A requested stop ends it with `std::errc::operation_canceled`.
IoResult<std::string> sha256_of_file(const File& file, const std::stop_token& stop = {},
                                     std::string_view already_read = {});

/// The digests of a whole file and of each of its pieces of `piece_bytes`, in constant memory.
IoResult<PieceDigests> sha256_of_file_pieces(const File& file, std::size_t piece_bytes);

/// Creates a file whose name is not taken, writes it whole and flushes it to the disk.
IoResult<> write_new_file(const Path& path, std::string_view bytes);

/// Leaves the file with its old content or the new, never a mixture, and no temporary file behind.
/// Refuses a link or a directory in its place with `IoError::NotRegularFile`.
IoResult<> write_file_atomically(const Path& path, std::string_view bytes);

/// Removes what a crash during `write_file_atomically` left, in a folder that nobody is writing to.
void remove_unfinished_writes(const Path& folder);

/// Moves a file over `to` in one step.
IoResult<> replace_file(const Path& from, const Path& to);

/// Moves a file or a directory in one step; fails with `std::errc::file_exists` when `to` exists.
IoResult<> rename_new(const Path& from, const Path& to);

/// Creates one directory; fails with `std::errc::file_exists` when the name is taken.
IoResult<> create_dir(const Path& path);

/// Makes sure of a directory and its parents. A link in its place is `IoError::LinkedFolder`.
IoResult<> ensure_private_dir(const Path& path);

/// Creates a directory named `prefix` and six random letters or digits.
IoResult<Path> create_temp_dir(const Path& parent, std::string_view prefix);

/// The paths of the first `max_entries` entries, in the system's order. Follows a link.
IoResult<std::vector<Path>> list_dir(
    const Path& path, std::size_t max_entries = std::numeric_limits<std::size_t>::max());

/// Removes a file or a link, never what a link points to.
IoResult<> remove_file(const Path& path);
IoResult<> remove_empty_dir(const Path& path);

/// Removes an entry with everything below it, never entering a link.
IoResult<> remove_tree(const Path& path);

}  // namespace brisal_connector_core
