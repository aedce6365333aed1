/*
 * Keeps a snapshot in memory in step with journal.json, and writes only while the marker still
 * holds the bytes this handle was given. A change goes through `persist`, which checks ownership,
 * validates, writes the whole file and only then adopts the new snapshot. Reads go through
 * `read_store_file`, which keeps a missing file (an empty optional) apart from an unreadable one
 * (an error). `open_journal_locked` takes the lock before it reads, and `close` removes the marker
 * before it gives the lock up.
 */
#include "image_jobs/journal/journal.hpp"

#include <array>
#include <utility>

#include "base/crypto.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

constexpr std::size_t max_writer_lock_bytes = 128;

// Compares the identity of the open file with that of whatever the path names now, so a lock on a
// file that has since been replaced does not count as held.
bool is_file_at(const File& file, const Path& path) {
  const auto held = file.info();
  const auto named = file_info(path);
  return held && named && held->id == named->id;
}

}  // namespace

JournalHandle::JournalHandle(File writer_lock, Path root, std::string owner_bytes,
                             Snapshot snapshot, bool reopened)
    : writer_lock_(std::move(writer_lock)),
      root_(std::move(root)),
      owner_bytes_(std::move(owner_bytes)),
      snapshot_(std::move(snapshot)),
      reopened_(reopened) {}

// A moved-from optional would still hold a value, hence the exchange: the old handle's destructor
// then finds no lock and leaves the marker to the new handle.
JournalHandle::JournalHandle(JournalHandle&& other) noexcept
    : writer_lock_(std::exchange(other.writer_lock_, std::nullopt)),
      root_(std::move(other.root_)),
      owner_bytes_(std::move(other.owner_bytes_)),
      snapshot_(std::move(other.snapshot_)),
      reopened_(other.reopened_),
      closed_(std::exchange(other.closed_, true)) {}

bool JournalHandle::marker_is_ours() const {
  return read_capped(root_ / owner_file_name, max_owner_bytes) == owner_bytes_;
}

ImageResult<> JournalHandle::check_store_owner() const {
  if (closed_ || !marker_is_ours()) return fail(JournalInvalid);
  return {};
}

ImageResult<> JournalHandle::persist(Snapshot next) {
  if (const auto owned = check_store_owner(); !owned) return owned;
  // Comes after the owner check, so even a change that alters nothing fails on a closed handle.
  if (next == snapshot_) return {};
  if (const auto valid = validate_snapshot(next); !valid) return valid;
  const std::string bytes = serialize_snapshot(next);
  // Both an oversized snapshot and a failed write end the handle's work. `snapshot_` keeps its
  // earlier value, and the lock and marker stay until `close`.
  if (bytes.size() > max_journal_bytes ||
      !write_file_atomically(root_ / journal_file_name, bytes)) {
    closed_ = true;
    return fail(JournalInvalid);
  }
  snapshot_ = std::move(next);
  return {};
}

void JournalHandle::close() {
  closed_ = true;
  // Makes a second call harmless, such as the destructor's after an explicit `close`. The marker
  // is touched only under the lock, so no other store can put its own there between the check and
  // the removal.
  if (!writer_lock_) return;
  // A marker that stays only makes the next opening a recovery.
  if (marker_is_ours()) std::ignore = remove_file(root_ / owner_file_name);
  writer_lock_.reset();
}

ImageResult<JournalJobIds> open_journal_locked(const Path& directory,
                                               std::optional<File>& writer_lock) {
  if (!is_absolute_path(directory) || is_link(directory)) return fail(JournalInvalid);
  // Only when both are missing is the store empty. A marker without a journal goes on and fails
  // below.
  if (is_missing(directory / journal_file_name) && is_missing(directory / owner_file_name)) {
    return JournalJobIds{};
  }
  // The exchange empties the caller's lock, so it is refilled only on success. If loading the
  // journal fails after that, the caller still has the lock.
  auto lock = take_writer_lock(directory, File::Mode::Read, std::exchange(writer_lock, {}));
  if (!lock) return fail(lock);
  writer_lock = std::move(*lock);
  const auto loaded = load_snapshot(directory);
  if (!loaded) return fail(JournalInvalid);
  const std::optional<Snapshot>& snapshot = *loaded;
  if (!snapshot) return fail(JournalInvalid);
  return JournalJobIds{.running = snapshot->running_ids(), .queued = snapshot->queued_ids()};
}

// Each file that exists adds its name and then its raw bytes, so a missing file differs from an
// empty one: a journal "{}" gives "journal.json{}" without a marker, but ".ownerjournal.json{}"
// with an empty one.
ImageResult<std::string> store_fingerprint(const Path& directory) {
  constexpr std::array covered{std::pair{owner_file_name, max_owner_bytes},
                               std::pair{journal_file_name, max_journal_bytes}};
  std::string preimage;
  for (const auto& [name, max_bytes] : covered) {
    const auto read = read_store_file(directory / name, max_bytes);
    if (!read) return fail(read);
    if (const std::optional<std::string>& content = *read) preimage.append(name).append(*content);
  }
  return sha256_hex(preimage);
}

ImageResult<std::optional<std::string>> read_store_file(const Path& path, std::size_t max_bytes) {
  if (is_missing(path)) return std::nullopt;
  return as_store_result(read_capped(path, max_bytes));
}

ImageResult<std::optional<Snapshot>> load_snapshot(const Path& directory) {
  const auto read = read_store_file(directory / journal_file_name, max_journal_bytes);
  if (!read) return fail(read);
  const std::optional<std::string>& bytes = *read;
  if (!bytes) return std::nullopt;
  auto snapshot = parse_snapshot(*bytes);
  if (!snapshot || !validate_snapshot(*snapshot)) return fail(JournalInvalid);
  return std::move(*snapshot);
}

ImageResult<File> take_writer_lock(const Path& directory, File::Mode mode,
                                   std::optional<File> held) {
  const Path path = directory / writer_lock_name;
  // A held lock on some other file is not used; it goes when `held` is destroyed, and the lock
  // file is opened afresh.
  if (held && is_file_at(*held, path)) return std::move(*held);
  auto file = File::open(path, mode);
  if (!file) return fail(JournalInvalid);
  const auto info = file->info();
  if (!info || info->size > max_writer_lock_bytes) return fail(JournalInvalid);
  // Only a refused lock gives `JournalLocked`; a file that does not open or is too large gives
  // `JournalInvalid`.
  if (!file->try_lock()) return fail(JournalLocked);
  return std::move(*file);
}

}  // namespace brisal_connector_core
