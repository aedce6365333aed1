/*
 * Carries out the file operations with POSIX and Linux calls and reports a failed call through the
 * result's error. Paths go through `native` before they reach the system, while an open file is
 * worked on through its descriptor, whatever happens to its name. A successful move ends by
 * flushing the target's folder.
 */
#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/linux/posix.hpp"

namespace brisal_connector_core {
namespace {

// Owner only. The umask can take bits away from these modes but add none.
constexpr mode_t private_file_mode = 0600;
constexpr mode_t private_dir_mode = 0700;

/// A name with a NUL would be cut short there and mean another file, so it means none.
const char* native(const Path& path) { return path.native().contains('\0') ? "" : path.c_str(); }

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  return S_ISLNK(mode) ? FileKind::Link : FileKind::Special;
}

// Inode numbers repeat across file systems, so the identity needs the device too. Nanoseconds
// count forwards even before the epoch: half a second before it is -1 seconds and 500000000 nanos.
FileInfo describe(const struct stat& status) {
  return {.kind = kind_of(status.st_mode),
          .size = static_cast<std::uint64_t>(status.st_size),
          .modified = {status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec)},
          .id = {status.st_dev, status.st_ino}};
}

int open_flags(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Update: return O_RDWR | O_CREAT;
    case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case File::Mode::CreateNew:
    // `O_EXCL` makes a taken name fail, even when it is a dangling link. Both modes open alike
    // here.
    case File::Mode::CreateTemporary: return O_RDWR | O_CREAT | O_EXCL;
  }
  std::unreachable();
}

/// A new name survives a power cut only once its folder is flushed. The name has changed by now, so
/// a failure here must not be reported as a failed move.
void flush_folder_of(const Path& path) {
  // A bare name such as `a.txt` has no parent path, and its folder is the working directory.
  const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
  const Handle handle(::open(native(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle) ::fsync(descriptor(handle));
}

}  // namespace

// Not retried after a signal: Linux has freed the number even then, and a second close could hit a
// file that another thread has just opened.
void Handle::close(std::intptr_t value) { ::close(static_cast<int>(value)); }

IoResult<FileInfo> file_info(const Path& path) {
  struct stat status{};
  // `lstat` describes a link itself, where `stat` would describe its target.
  if (::lstat(native(path), &status) < 0) return fail_with_errno();
  return describe(status);
}

IoResult<Path> canonical_path(const Path& path) {
  std::error_code error;
  Path canonical = std::filesystem::canonical(native(path), error);
  if (error) return fail(error);
  return canonical;
}

IoResult<File> File::open(const Path& path, Mode mode) {
  // Without O_NONBLOCK, a named pipe in the file's place would hold the thread for ever.
  const int flags = open_flags(mode) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  File file(
      Handle(despite_signals([&] { return ::open(native(path), flags, private_file_mode); })));
  if (!file.handle_) {
    // `O_NOFOLLOW` gives `ELOOP` for a link, opening a directory for writing gives `EISDIR`, and a
    // socket gives `ENXIO`, as does a pipe without a reader when opened only for writing.
    if (errno == ELOOP || errno == EISDIR || errno == ENXIO) return fail(IoError::NotRegularFile);
    return fail_with_errno();
  }
  // A directory or a pipe can open for reading without an error. The kind is asked of the
  // descriptor, so a swap of the name after opening cannot falsify the answer.
  const auto info = file.info();
  if (!info) return fail(info);
  if (info->kind != FileKind::Regular) return fail(IoError::NotRegularFile);
  return file;
}

IoResult<FileInfo> File::info() const {
  struct stat status{};
  if (::fstat(descriptor(handle_), &status) < 0) return fail_with_errno();
  return describe(status);
}

IoResult<std::size_t> File::read_at(std::uint64_t offset, std::span<char> buffer) const {
  // `pread` neither uses nor moves the file position. It may return fewer bytes than asked for
  // before the end is reached.
  const ssize_t count = despite_signals([&] {
    return ::pread(descriptor(handle_), buffer.data(), buffer.size(), static_cast<off_t>(offset));
  });
  if (count < 0) return fail_with_errno();
  return static_cast<std::size_t>(count);
}

IoResult<> File::write(std::string_view bytes) {
  // One call may take only a part: if 4 of 10 bytes are accepted, the next round offers the other
  // 6. After a failure, what was already accepted stays in the file.
  while (!bytes.empty()) {
    const ssize_t count =
        despite_signals([&] { return ::write(descriptor(handle_), bytes.data(), bytes.size()); });
    if (count < 0) return fail_with_errno();
    // Without this, a call that accepts nothing would repeat for ever.
    if (count == 0) return fail(std::make_error_code(std::errc::io_error));
    bytes.remove_prefix(count);
  }
  return {};
}

IoResult<> File::flush_to_disk() {
  return checked(despite_signals([&] { return ::fsync(descriptor(handle_)); }));
}

IoResult<> File::try_lock() {
  // Must be held across the `flock` call. That lock belongs to the open file description, so a
  // second `open` in this process is refused too, while a descriptor inherited by a child would
  // keep the lock held after this handle closes.
  const SharedMutex::SoleLock none_starting(children_starting());
  if (::flock(descriptor(handle_), LOCK_EX | LOCK_NB) == 0) return {};
  if (errno == EWOULDBLOCK) return fail(IoError::Locked);
  return fail_with_errno();
}

IoResult<> replace_file(const Path& from, const Path& to) {
  if (::rename(native(from), native(to)) < 0) return fail_with_errno();
  flush_folder_of(to);
  return {};
}

IoResult<> rename_new(const Path& from, const Path& to) {
  // The kernel checks the name and moves in one step, so nothing can take the name in between.
  if (::renameat2(AT_FDCWD, native(from), AT_FDCWD, native(to), RENAME_NOREPLACE) == 0) {
    flush_folder_of(to);
    return {};
  }
  // Some file systems, NFS among them, lack the flag.
  if (errno != EINVAL) return fail_with_errno();
  if (file_info(to)) return fail(std::make_error_code(std::errc::file_exists));
  return replace_file(from, to);
}

IoResult<> create_dir(const Path& path) { return checked(::mkdir(native(path), private_dir_mode)); }

IoResult<std::vector<Path>> list_dir(const Path& path, std::size_t max_entries) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(native(path)), ::closedir);
  if (!listing) return fail_with_errno();
  std::vector<Path> entries;
  while (entries.size() < max_entries) {
    // `readdir` returns null both at the end and on failure, and only `errno` tells them apart, so
    // an older value must be cleared before each call.
    errno = 0;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread reads this folder's stream.
    const dirent* entry = ::readdir(listing.get());
    if (!entry && errno != 0) return fail_with_errno();
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.push_back(path / name);
  }
  return entries;
}

IoResult<> remove_file(const Path& path) { return checked(::unlink(native(path))); }

IoResult<> remove_empty_dir(const Path& path) { return checked(::rmdir(native(path))); }

}  // namespace brisal_connector_core
