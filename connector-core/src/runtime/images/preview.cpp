/*
 * Runs the checks for an image approval and leaves the result in `images.pending`, the single slot
 * that waits for the confirmation. Local state, input and pairing come first, then the slower work
 * on the weight files, the store and the backend's nodes. Since those steps give up control, the
 * pairing and the files are compared once more before anything is kept.
 */
#include "runtime/images/preview.hpp"

#include <utility>

#include "base/encoding.hpp"
#include "base/event_loop.hpp"
#include "image_jobs/comfy/node_check.hpp"
#include "image_jobs/store.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

// This also bounds the expiry sum: 30 days are 2,592,000 seconds, so the multiplication cannot
// overflow.
constexpr std::uint64_t max_grant_days = 30;
constexpr UnixSeconds secs_per_day = 86'400;
/// The largest integer that the page and the site can hold exactly.
constexpr UnixSeconds until_revoked = (UnixSeconds{1} << 53) - 1;

auto fail_in_stage(std::string_view stage, const ImageError& error) {
  return fail(ImageError(image_error_parts(error, stage)));
}

Task<ImageCheckResult<ApprovedImageSetup>> find_candidate(const ImageState& images,
                                                          const ImageApprovalRequest& request) {
  // The approved set-up is returned as it stands, without reading its files;
  // `approval_still_holds` looks at them later. The request's endpoint is not used in this case.
  if (request.path.empty()) {
    if (!images.setup) co_return fail(JobUnavailable);
    co_return *images.setup;
  }
  co_return co_await offload([&](const std::stop_token& stop) {
    return fingerprint_approval_files(request.endpoint, path_from_utf8(request.path),
                                      request.z_image, stop);
  });
}

// The lock on the store ends with this function, so the answer holds for the moment of asking and
// reserves nothing.
Task<ImageResult<>> check_model_can_switch(ImageStoreSlot& slot) {
  const auto store = co_await slot.lock();
  if (!store) co_return fail(store);
  const auto idle = co_await (*store)->image_journal_idle();
  if (!idle) co_return fail(idle);
  if (!*idle) co_return fail(CapacityBusy);
  co_return {};
}

Task<ImageCheckResult<>> check_backend(std::string_view endpoint, const ImageWorkflow& workflow) {
  const auto client = setup_backend_client(endpoint);
  if (!client) co_return fail(client);
  co_return co_await check_workflow_nodes(*client, workflow);
}

ImageApprovalPreview preview_of(const PendingImageApproval& pending,
                                const ImageWorkflow& workflow) {
  // A preview made at second 1,000,000 gives 1,000,120 as `confirm_before`, however long the grant
  // itself lasts.
  return {.nonce = pending.nonce,
          .host = pending.host,
          .product = pending.product,
          .checkpoint = pending.setup.checkpoint,
          .model = pending.setup.model,
          .weights_sha256 = pending.setup.sha256,
          .weights = approval_weights(pending.setup),
          .recipe = describe_recipe(recipe_of(workflow)),
          .workflow_revision = workflow.revision,
          .expires_at = pending.expires_at,
          .confirm_before = pending.created_at + image_confirmation_window_secs,
          .adopts_pairing_metadata = !pending.pairing_id,
          .replaces_model = pending.replace_model};
}

}  // namespace

Task<ImageCheckResult<ImageApprovalPreview>> preview_image_setup(ConnectorRuntime& runtime,
                                                                 ImageApprovalRequest request) {
  const auto turn = co_await runtime.connection_lock.lock();
  ImageState& images = runtime.images;
  // Dropped before the first check, so that after a failed preview no earlier nonce is left to
  // confirm.
  images.pending.reset();

  // An error left by an image check blocks further grants, but not a replacement of the model,
  // which still has to find the journal idle.
  if (images.error && !request.replace_model) co_return fail_in_stage("local_state", JournalLocked);
  if (!is_identifier(request.product) || request.days > max_grant_days) {
    co_return fail(InputInvalid);
  }
  const auto paired = co_await runtime.credentials.load_paired_e2e_site();
  if (!paired) co_return fail_in_stage("pairing", JobUnavailable);

  const auto setup = co_await find_candidate(images, request);
  if (!setup) co_return fail(setup);
  if (request.replace_model) {
    const auto can_switch = co_await check_model_can_switch(runtime.gateway.image_store);
    if (!can_switch) co_return fail(can_switch);
  } else if (images.setup && images.setup != *setup) {
    // A set-up that differs from the approved one counts as a change of model, which the request
    // has to ask for.
    co_return fail_in_stage("local_state", JobConflict);
  }

  const auto workflow = workflow_for_setup(*setup);
  if (!workflow) co_return fail(workflow);
  const auto runnable = co_await check_backend(setup->endpoint, *workflow);
  if (!runnable) co_return fail_in_stage(comfy_stage, runnable.error());

  PendingImageApproval pending{.setup = *setup,
                               .host = paired->site.host_key,
                               .product = std::move(request.product),
                               .nonce = new_uuid(),
                               .pairing_id = paired->record.pairing_id,
                               .replace_model = request.replace_model};
  // The checks may have taken minutes.
  if (!co_await approval_still_holds(runtime, pending)) {
    co_return fail_in_stage("confirmation", JobUnavailable);
  }
  // Read after the checks, so that their minutes do not use up the 120 seconds for confirming. A
  // grant of 7 days made at 1,000,000 expires at 1,604,800, while 0 days give 2^53 - 1.
  pending.created_at = unix_seconds(runtime.gateway.clock);
  pending.expires_at =
      request.days == 0 ? until_revoked : pending.created_at + request.days * secs_per_day;
  images.pending = std::move(pending);
  co_return preview_of(*images.pending, *workflow);
}

Task<bool> approval_still_holds(const ConnectorRuntime& runtime,
                                const PendingImageApproval& approval) {
  if (!co_await offload([&] { return setup_files_unchanged(approval.setup); })) co_return false;
  const auto paired = co_await runtime.credentials.load_paired_e2e_site();
  // An approval made without a pairing id matches only a pairing that still has none, so gaining
  // one in the meantime ends it too.
  co_return paired && paired->site.host_key == approval.host &&
      paired->record.pairing_id == approval.pairing_id;
}

}  // namespace brisal_connector_core
