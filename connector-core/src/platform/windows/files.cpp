/*
 * Implements file and folder operations on Win32 calls, turning failures into `IoResult` errors.
 * Paths go through `native` before they reach the system, and files are opened through
 * `open_handle`. `File::open` first asks `file_info` what the path names, and refuses links,
 * folders and devices. A file written under a temporary name gets its final one through
 * `replace_file`, which overwrites, or `rename_new`, which does not.
 */
#include "platform/files.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/windows/win32.hpp"

namespace brisal_connector_core {
namespace {

// Others may read, write, rename or delete a file while we hold it open, and our own second handle
// to it does not fail with a sharing violation. Keeping others out is left to `File::try_lock`.
constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The system takes a transfer's length as 32 bits. With this cap a write of 3 GiB takes at least
// three rounds in `File::write`, while `File::read_at` returns a short count.
constexpr std::size_t max_transfer_bytes = std::size_t{1} << 30;

/// The `\\?\` form takes only backslashes. A name with a NUL would be cut short there and mean
/// another file, so it means none.
std::wstring native(Path path) {
  return path.native().contains(L'\0') ? L"" : path.make_preferred().native();
}

struct OpenOptions {
  DWORD access;
  DWORD disposition;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
};

IoResult<Handle> open_handle(const Path& path, OpenOptions options) {
  const std::wstring name = native(path);
  Handle handle = own(CreateFileW(name.c_str(), options.access, share_everything, nullptr,
                                  options.disposition, options.flags, nullptr));
  if (!handle) return fail_with_last_error();
  return handle;
}

OpenOptions options_for(File::Mode mode) {
  constexpr DWORD read_write = GENERIC_READ | GENERIC_WRITE;
  // Without this flag, creating a file would go through a link that points nowhere.
  constexpr DWORD no_follow = FILE_FLAG_OPEN_REPARSE_POINT;
  switch (mode) {
    case File::Mode::Read: return {GENERIC_READ, OPEN_EXISTING};
    // Opens the file with its contents kept, or creates an empty one.
    case File::Mode::Update: return {read_write, OPEN_ALWAYS};
    // Without `FILE_WRITE_DATA` the right to append remains, and the system then puts each write
    // at the end of the file, wherever that is by then.
    case File::Mode::Append: return {FILE_GENERIC_WRITE & ~FILE_WRITE_DATA, OPEN_ALWAYS};
    case File::Mode::CreateNew: return {read_write, CREATE_NEW, no_follow};
    case File::Mode::CreateTemporary:
      // The attribute asks the system to keep the data in its cache rather than hurry it to the
      // disk. `replace_file` takes it off again.
      return {read_write, CREATE_NEW, no_follow | FILE_ATTRIBUTE_TEMPORARY};
  }
  std::unreachable();
}

// Widens before shifting, since a 32-bit value cannot be shifted by 32. High 1 and low 2 give
// 4,294,967,298.
std::uint64_t join_halves(DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; }

FileTime from_file_time(FILETIME time) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  // File times count steps of 100 ns from the year 1601; this is how many had passed by 1970.
  constexpr Ticks unix_epoch(116'444'736'000'000'000);
  const Ticks ticks = Ticks(join_halves(time.dwHighDateTime, time.dwLowDateTime)) - unix_epoch;
  // Rounds down, not towards zero, so that the rest is never negative. One tick before 1970
  // becomes second -1 and 999,999,900 ns.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(ticks);
  const std::chrono::nanoseconds rest = ticks - seconds;
  return {seconds.count(), static_cast<std::uint32_t>(rest.count())};
}

/// Other reparse points, such as the files of a cloud folder, are what they appear to be.
IoResult<FileKind> kind_of(const Handle& handle, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(raw(handle), FileAttributeTagInfo, &tag, sizeof tag)) {
      return fail_with_last_error();
    }
    // Symbolic links and junctions have such tags. The test precedes the one for directories, so a
    // junction is a `Link` although it also has the directory attribute.
    if (IsReparseTagNameSurrogate(tag.ReparseTag)) return FileKind::Link;
  }
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Directory : FileKind::Regular;
}

IoResult<FileInfo> describe(const Handle& handle) {
  // Devices and pipes have no size, time or index to ask for, so those fields keep their defaults.
  if (GetFileType(raw(handle)) != FILE_TYPE_DISK) return FileInfo{.kind = FileKind::Special};
  BY_HANDLE_FILE_INFORMATION facts{};
  if (!GetFileInformationByHandle(raw(handle), &facts)) return fail_with_last_error();
  const auto kind = kind_of(handle, facts.dwFileAttributes);
  if (!kind) return fail(kind);
  return FileInfo{
      .kind = *kind,
      .size = join_halves(facts.nFileSizeHigh, facts.nFileSizeLow),
      .modified = from_file_time(facts.ftLastWriteTime),
      .id = {facts.dwVolumeSerialNumber, join_halves(facts.nFileIndexHigh, facts.nFileIndexLow)}};
}

DWORD transfer_size(std::size_t wanted) {
  return static_cast<DWORD>(std::min(wanted, max_transfer_bytes));
}

}  // namespace

IoResult<FileInfo> file_info(const Path& path) {
  // Access 0 is enough to read attributes, even of a file whose contents we may not read. Folders
  // open only with `FILE_FLAG_BACKUP_SEMANTICS`, and the other flag makes a link describe itself
  // instead of its target.
  const auto handle = open_handle(
      path, {0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT});
  if (!handle) return fail(handle);
  return describe(*handle);
}

IoResult<Path> canonical_path(const Path& path) {
  // Here links are followed, so the result names the final target, in the `\\?\` form. The path
  // has to exist.
  const auto handle = open_handle(path, {0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS});
  if (!handle) return fail(handle);
  const auto text = read_wide_text([&](wchar_t* buffer, DWORD size) {
    return GetFinalPathNameByHandleW(raw(*handle), buffer, size, 0);
  });
  if (!text) return fail(text);
  return Path(*text);
}

IoResult<File> File::open(const Path& path, Mode mode) {
  const OpenOptions options = options_for(mode);
  // Opening the reparse point itself would also bypass the drivers behind those that are no links,
  // so links are looked for beforehand.
  if (const auto info = file_info(path); info && info->kind != FileKind::Regular) {
    // The modes that create a new file report anything in the way as `file_exists`, just as the
    // system does for a regular file. When `file_info` fails, as for a missing file, the decision
    // is left to `open_handle`.
    if (options.disposition != CREATE_NEW) return fail(IoError::NotRegularFile);
    return fail(std::make_error_code(std::errc::file_exists));
  }
  auto handle = open_handle(path, options);
  if (!handle) return fail(handle);
  return File(std::move(*handle));
}

IoResult<FileInfo> File::info() const { return describe(handle_); }

IoResult<std::size_t> File::read_at(std::uint64_t offset, std::span<char> buffer) const {
  OVERLAPPED position{};
  // The offset travels in two halves: 0x100000010 becomes 0x10 and 1. A read that starts at or
  // after the end of the file fails with `ERROR_HANDLE_EOF`, which is given as a count of 0.
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  if (!ReadFile(raw(handle_), buffer.data(), transfer_size(buffer.size()), &count, &position) &&
      GetLastError() != ERROR_HANDLE_EOF) {
    return fail_with_last_error();
  }
  return count;
}

IoResult<> File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD count = 0;
    if (!WriteFile(raw(handle_), bytes.data(), transfer_size(bytes.size()), &count, nullptr)) {
      return fail_with_last_error();
    }
    // A success that wrote nothing would otherwise repeat this loop forever.
    if (count == 0) return fail(std::make_error_code(std::errc::io_error));
    bytes.remove_prefix(count);
  }
  return {};
}

IoResult<> File::flush_to_disk() { return checked(FlushFileBuffers(raw(handle_))); }

IoResult<> File::try_lock() {
  OVERLAPPED from_start{};
  // Locks the largest possible range from offset 0, so that an empty or growing file is covered
  // too. The system drops the lock when the handle is closed.
  if (LockFileEx(raw(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                 MAXDWORD, &from_start)) {
    return {};
  }
  if (GetLastError() == ERROR_LOCK_VIOLATION) return fail(IoError::Locked);
  return fail_with_last_error();
}

IoResult<> replace_file(const Path& from, const Path& to) {
  const std::wstring source = native(from);
  const std::wstring target = native(to);
  // Attributes move along with the file, so the temporary one is cleared before the rename.
  if (!SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL)) return fail_with_last_error();
  // Returns once the move has reached the disk. Copying is not allowed for, so a target on another
  // volume is an error.
  return checked(MoveFileExW(source.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

IoResult<> rename_new(const Path& from, const Path& to) {
  return checked(MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_WRITE_THROUGH));
}

IoResult<> create_dir(const Path& path) {
  return checked(CreateDirectoryW(native(path).c_str(), nullptr));
}

IoResult<std::vector<Path>> list_dir(const Path& path, std::size_t max_entries) {
  std::vector<Path> entries;
  WIN32_FIND_DATAW entry{};
  const std::wstring pattern = native(path / "*");
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    // The root of an empty drive has not even "." to be found.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
    return fail_with_last_error();
  }
  const std::unique_ptr<void, decltype(&FindClose)> close_search(search, FindClose);
  // `entry` already holds the first result here, so it is stored before the next is fetched. "."
  // and ".." do not count towards `max_entries`. A list of exactly that length may be incomplete,
  // and an error midway discards what was gathered.
  while (entries.size() < max_entries) {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back(path / name);
    if (FindNextFileW(search, &entry)) continue;
    if (GetLastError() != ERROR_NO_MORE_FILES) return fail_with_last_error();
    break;
  }
  return entries;
}

IoResult<> remove_file(const Path& path) {
  // A junction or a link to a directory is itself removed like a directory.
  const std::wstring name = native(path);
  const auto info = file_info(path);
  // `RemoveDirectoryW` takes away the link and leaves the target's contents alone. It fails for a
  // link to a file, which `DeleteFileW` then removes. A real folder also gets that far, and is
  // refused there.
  if (info && info->kind == FileKind::Link && RemoveDirectoryW(name.c_str())) return {};
  return checked(DeleteFileW(name.c_str()));
}

IoResult<> remove_empty_dir(const Path& path) {
  return checked(RemoveDirectoryW(native(path).c_str()));
}

}  // namespace brisal_connector_core
