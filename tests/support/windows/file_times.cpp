/*
 * Converts the time to a FILETIME, sets it through a handle and throws on failure.
 */
#include "support/file_times.hpp"

#include <windows.h>

#include <system_error>

namespace brisal_connector_core {

void set_modified_time(const Path& path, FileTime time) {
  // In 100 ns since 1601.
  constexpr std::uint64_t unix_epoch = 116'444'736'000'000'000;
  // Nanoseconds below 100 are dropped: 1 s and 250 ns add 10,000,002 ticks to the epoch.
  const std::uint64_t ticks =
      unix_epoch + static_cast<std::uint64_t>(time.seconds) * 10'000'000 + time.nanos / 100;
  const FILETIME modified{.dwLowDateTime = static_cast<DWORD>(ticks),
                          .dwHighDateTime = static_cast<DWORD>(ticks >> 32)};
  // Backup semantics let a folder be opened too.
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &modified);
  // Read before CloseHandle, which could replace the code. If the opening failed, SetFileTime was
  // skipped and this is CreateFileW's error.
  const DWORD error = GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!set) throw std::system_error(static_cast<int>(error), std::system_category(), "SetFileTime");
}

}  // namespace brisal_connector_core
