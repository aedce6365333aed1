// The journal's directory, and the handle of the one store that may write there. All of it blocks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "image_jobs/error.hpp"
#include "image_jobs/journal/snapshot.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {

inline constexpr std::string_view journal_file_name = "journal.json";
inline constexpr std::string_view owner_file_name = ".owner";
inline constexpr std::string_view writer_lock_name = ".writer-lock";
inline constexpr std::size_t max_owner_bytes = 1024;

[[nodiscard]] inline Path journal_dir_of(const Path& image_dir) { return image_dir / "journal"; }

/// Whatever goes wrong with a file of the store means the same: it cannot be trusted.
template <class T>
ImageResult<T> as_store_result(IoResult<T> result) {
  if (!result) return fail(ImageErrorCode::JournalInvalid);
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

/// Holds the writer lock and the owner marker. Only `recover_image_store` makes one.
class JournalHandle {
 public:
  JournalHandle(File writer_lock, Path root, std::string owner_bytes, Snapshot snapshot,
                bool reopened);
  JournalHandle(JournalHandle&& other) noexcept;
  ~JournalHandle() { close(); }

  /// The journal's canonical directory.
  [[nodiscard]] const Path& root() const { return root_; }
  /// What journal.json holds.
  [[nodiscard]] const Snapshot& snapshot() const { return snapshot_; }
  /// Whether it took over from a run that ended without closing the store.
  [[nodiscard]] bool reopened() const { return reopened_; }

  /// Fails once the handle is closed, or somebody else has replaced the marker.
  ImageResult<> check_store_owner() const;
  /// Refuses a snapshot that could not be opened again. A write that fails closes the handle.
  ImageResult<> persist(Snapshot next);
  /// Refuses all further work, removes the marker and gives up the lock.
  void close();

 private:
  [[nodiscard]] bool marker_is_ours() const;

  std::optional<File> writer_lock_;
  Path root_;
  std::string owner_bytes_;
  Snapshot snapshot_;
  bool reopened_;
  bool closed_ = false;
};

struct JournalJobIds {
  JobIds running;
  JobIds queued;
};

/// Reads the journal while nobody else has it open. The writer lock is taken into `writer_lock`
/// unless that holds it already, and stays there for the opening of the store to take over: a lock
/// let go and asked for again is refused while a child started meanwhile holds a copy of it. An
/// empty directory has nothing to lock.
ImageResult<JournalJobIds> open_journal_locked(const Path& directory,
                                               std::optional<File>& writer_lock);

/// Changes whenever the marker or the journal does.
ImageResult<std::string> store_fingerprint(const Path& directory);

/// The content of a file of the store, or nothing when it does not exist.
ImageResult<std::optional<std::string>> read_store_file(const Path& path, std::size_t max_bytes);

/// A snapshot that has passed validation, or nothing when there is no journal.json.
ImageResult<std::optional<Snapshot>> load_snapshot(const Path& directory);

/// `File::Mode::Update` creates a missing lock file, `File::Mode::Read` fails on one. A lock that
/// the caller holds already on the directory's lock file is kept, and no new one is asked for.
ImageResult<File> take_writer_lock(const Path& directory, File::Mode mode,
                                   std::optional<File> held = std::nullopt);

}  // namespace brisal_connector_core
