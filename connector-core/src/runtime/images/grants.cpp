/*
 * Turns a pending approval into a grant in the image store, and revokes grants by id and revision.
 * Confirming takes the approval out of the state, tests it, makes sure that the site has an id
 * which the gateway knows, opens the store if need be, and then records the grant. Both operations
 * hold the connection lock from start to end, so they cannot interleave. Locks are taken in a
 * fixed order: connection first, then the round lock or the check gate, and the store last.
 */
#include "runtime/images/grants.hpp"

#include <algorithm>
#include <utility>

#include "base/encoding.hpp"
#include "base/event_loop.hpp"
#include "image_jobs/store.hpp"
#include "runtime/images/preview.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

constexpr std::uint64_t first_grant_revision = 1;

// The window includes its first second and excludes its last: with a window of 60, an approval
// made at 1000 holds from 1000 to 1059. The lower bound refuses an approval that seems to come
// from the future, as after the clock was set back.
bool is_confirmable(const PendingImageApproval& pending, std::string_view nonce, UnixSeconds now) {
  return nonce == pending.nonce && now >= pending.created_at &&
         now - pending.created_at < image_confirmation_window_secs;
}

/// For a site that was paired before pairings had an id.
Task<bool> adopt_pairing_metadata(ConnectorRuntime& runtime, const std::string& host_key) {
  // A token rotation rewrites the same record, and neither change may undo the other.
  const auto round = co_await runtime.round_lock.lock();
  auto record = co_await runtime.credentials.load_record(host_key);
  if (!record) co_return false;
  record->pairing_id = new_uuid();
  co_return (co_await runtime.credentials.store(host_key, std::move(*record))).has_value();
}

/// The site's id, which the gateway from then on knows it by.
Task<std::optional<std::string>> admit_site(ConnectorRuntime& runtime,
                                            const PendingImageApproval& approval) {
  if (!approval.pairing_id && !co_await adopt_pairing_metadata(runtime, approval.host)) {
    co_return std::nullopt;
  }
  // The gateway must read the record again, or it would not know an id that was adopted just now.
  if (!co_await runtime.credentials.reload_gateway_auth()) co_return std::nullopt;
  co_return co_await paired_site_id(runtime);
}

Task<ImageResult<>> ensure_image_store(ConnectorRuntime& runtime, const ApprovedImageSetup& setup) {
  ImageState& images = runtime.images;
  // The check of the start may still be hashing. Its verdict counts, and it opens the store itself.
  const auto gate = co_await images.check_gate.lock();
  if (runtime.gateway.image_store.is_filled()) co_return {};
  // A failed check blocks the opening until a recheck has cleared the error; a confirmation does
  // not override it.
  if (images.error) co_return fail(JobUnavailable);

  // Saved before the store is opened, so a failed save leaves the store closed and the journal's
  // lock where it was.
  const auto saved = co_await offload([&] { return save_approved_setup(setup, images.dir); });
  if (!saved) co_return saved;
  const std::string installation = runtime.config->connector_id;
  auto store =
      co_await open_image_store(images.dir, setup, AutomaticRecovery(), installation,
                                runtime.gateway.guard, std::exchange(images.writer_lock, {}));
  if (!store) co_return fail(store);
  auto opened = co_await store->adopt_approved_setup(setup);
  if (opened) opened = runtime.gateway.image_store.publish(std::move(*store));
  if (!opened) {
    // The store did open, but it could not be put to use, so the guard holds the image side for
    // review.
    runtime.gateway.guard.require_review(image_error_code_str(opened.error()));
    co_return opened;
  }
  images.setup = setup;
  co_return {};
}

}  // namespace

Task<ImageResult<ConfirmedGrant>> confirm_image_approval(ConnectorRuntime& runtime,
                                                         std::string nonce, bool acknowledged) {
  const auto turn = co_await runtime.connection_lock.lock();
  ImageState& images = runtime.images;
  // Taken out before any test, so a wrong nonce or a missing acknowledgement uses it up as well,
  // and a second try needs a new preview.
  const auto approval = std::exchange(images.pending, std::nullopt);
  const UnixSeconds now = unix_seconds(runtime.gateway.clock);
  // The order matters: the last test has to wait for its answer, and it is skipped when a cheaper
  // one has already failed.
  const bool confirmed = approval && acknowledged && is_confirmable(*approval, nonce, now) &&
                         co_await approval_still_holds(runtime, *approval);
  if (!confirmed) co_return fail(JobUnavailable);

  const auto site = co_await admit_site(runtime, *approval);
  if (!site) co_return fail(JobUnavailable);
  const auto opened = co_await ensure_image_store(runtime, approval->setup);
  if (!opened) co_return fail(opened);
  // Every confirmation gets an id of its own, which is why its revision can start at 1.
  const auto binding = new_binding(runtime.config->connector_id, *site, approval->product,
                                   new_uuid(), first_grant_revision);
  if (!binding) co_return fail(binding);

  const auto store = co_await runtime.gateway.image_store.lock();
  if (!store) co_return fail(store);
  // An open store makes ensure_image_store() return without looking at the setup, so a new model
  // has to be switched in here, before the grant is recorded.
  if (approval->replace_model) {
    const auto switched = co_await (*store)->switch_model(approval->setup, images.dir);
    if (!switched) co_return fail(switched);
    images.setup = approval->setup;
  }
  const auto grant = co_await (*store)->record_grant(*binding, approval->expires_at, now);
  if (!grant) co_return grant;
  // Left in place, the error would make the local status ask for a review even though the store
  // works.
  images.error.reset();
  send_runtime_signal(runtime, RuntimeSignal::ImagesChanged);
  co_return grant;
}

Task<ImageResult<>> revoke_image_approval(ConnectorRuntime& runtime, std::string grant,
                                          std::uint64_t revision) {
  const auto turn = co_await runtime.connection_lock.lock();
  const auto site = co_await paired_site_id(runtime);
  if (!site) co_return fail(JobUnavailable);
  const auto store = co_await runtime.gateway.image_store.lock();
  if (!store) co_return fail(store);

  const std::string connector = runtime.config->connector_id;
  // The list supplies the product, which the caller does not name but the binding needs. It also
  // confines the request to active grants of the site that is paired now.
  const auto grants = co_await (*store)->list_active_grants(connector, *site, std::nullopt,
                                                            unix_seconds(runtime.gateway.clock));
  if (!grants) co_return fail(grants);
  const auto named = std::ranges::find_if(*grants, [&](const ConfirmedGrant& each) {
    // Both must match: if the grant has moved on to revision 2, a request that names revision 1 is
    // refused.
    return each.grant == grant && each.grant_revision == revision;
  });
  if (named == grants->end()) co_return fail(JobUnavailable);

  const Binding binding{connector, *site, named->product, grant, revision};
  const auto revoked = co_await (*store)->revoke_grant(binding);
  if (revoked) send_runtime_signal(runtime, RuntimeSignal::ImagesChanged);
  co_return revoked;
}

Task<std::optional<std::string>> paired_site_id(const ConnectorRuntime& runtime) {
  auto paired = co_await runtime.credentials.load_paired_e2e_site();
  if (!paired) co_return std::nullopt;
  // The id is derived in the same way as for the gateway's own entries, so that bindings and
  // requests agree on it.
  co_return build_auth_entry(std::move(paired->record), paired->site.host_key).site_id;
}

}  // namespace brisal_connector_core
