/*
 * Checks the stored image setup against the files on disk and, if they agree, opens the store and
 * hands it to the gateway. The file work runs off the event loop and ends in an outcome: a setup
 * to open, a reason for review, or neither, which turns the image side off. The journal's lock
 * travels with it, from the caller through the ownership test into the opened store.
 */
#include "runtime/images/bootstrap.hpp"

#include "base/event_loop.hpp"
#include "image_jobs/approval/file_check.hpp"
#include "image_jobs/journal/owner_marker.hpp"
#include "image_jobs/store.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

// The tests run from cheap to binding: the journal is opened, and its lock sought, only when the
// directory is no link and its marker matches this installation.
bool can_take_over(const Path& journal_dir, std::string_view installation,
                   std::optional<File>& writer_lock) {
  const auto root = canonical_path(journal_dir);
  if (!root || is_link(journal_dir)) return false;
  const auto marker = read_capped(*root / owner_file_name, max_owner_bytes);
  return marker && owner_marker_matches(*marker, *root, installation) &&
         open_journal_locked(*root, writer_lock);
}

ImageBootstrapOutcome check_files(const Path& image_dir, std::string_view installation,
                                  std::optional<File>& writer_lock, const std::stop_token& stop) {
  const Path journal_dir = journal_dir_of(image_dir);
  const bool has_marker = entry_exists(journal_dir / owner_file_name);
  const auto stored = load_approved_setup(image_dir).value_or(std::nullopt);
  // Hashing can take minutes, which a store that belongs to somebody else is not worth.
  if (stored && has_marker && !can_take_over(journal_dir, installation, writer_lock)) {
    // A store that cannot be taken over counts as locked if it still yields a fingerprint, and as
    // invalid otherwise.
    return {stored, store_fingerprint(journal_dir) ? JournalLocked : JournalInvalid};
  }

  const auto checked = check_local_image_files(image_dir, stop);
  if (!checked) return {stored, checked.error().code};
  // A marker or journal without a setup is what remains of a store, so it calls for a review. With
  // neither of them, nothing was ever set up here, and the empty outcome means off.
  if (!*checked && (has_marker || entry_exists(journal_dir / journal_file_name))) {
    return {.reason = JournalInvalid};
  }
  return {.setup = *checked};
}

Task<ImageResult<>> open_and_publish(const Path& image_dir, const ApprovedImageSetup& setup,
                                     GatewayState& gateway, std::optional<File> writer_lock) {
  // Asked before the opening, so that a gateway which takes no store costs neither the work nor
  // the lock.
  if (!gateway.image_store.takes_new_store()) co_return fail(JobUnavailable);
  auto store =
      co_await open_image_store(image_dir, setup, AutomaticRecovery{}, gateway.connector_id,
                                gateway.guard, std::move(writer_lock));
  if (!store) co_return fail(store);
  if (const auto adopted = co_await store->adopt_approved_setup(setup); !adopted) co_return adopted;
  co_return gateway.image_store.publish(std::move(*store));
}

}  // namespace

Task<ImageBootstrapOutcome> bootstrap_image_store(const Path& image_dir, GatewayState& gateway,
                                                  std::optional<File> writer_lock) {
  co_await begin_image_check(gateway.guard, image_dir, writer_lock);
  // The lambda borrows this coroutine's variables, so it must be awaited here. It may also fill
  // writer_lock, which is passed on below.
  auto outcome = co_await offload([&](const std::stop_token& stop) {
    return check_files(image_dir, gateway.connector_id, writer_lock, stop);
  });
  if (outcome.setup && !outcome.reason) {
    const auto published =
        co_await open_and_publish(image_dir, *outcome.setup, gateway, std::move(writer_lock));
    if (!published) outcome.reason = published.error();
  }

  if (outcome.reason) {
    gateway.guard.require_review(image_error_code_str(*outcome.reason));
  } else if (!outcome.setup) {
    gateway.guard.reset_check();
    gateway.guard.set_off();
  }
  co_return outcome;
}

}  // namespace brisal_connector_core
