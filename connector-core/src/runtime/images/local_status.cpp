/*
 * Puts together what the local window shows of the image side. The state comes first from the
 * check's flag, error and setup, then gives way to a review if the approved files have changed,
 * and finally to busy if the store is in use. Host, model, recipe and grants are added around
 * that. Nothing here changes the runtime's state.
 */
#include "runtime/images/local_status.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/event_loop.hpp"
#include "image_jobs/store.hpp"
#include "runtime/images/grants.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

/// Those that the window can explain.
constexpr std::array review_reasons{JobConflict,    InputInvalid,   JournalLocked,
                                    JournalInvalid, JobUnavailable, BackendUnconfirmed};

ImageLocalStatus needs_review(std::optional<std::string_view> reason) {
  return {.state = ImageLocalState::NeedsReview, .review_reason = reason};
}

ImageLocalStatus state_of_check(const ImageState& images, const MachineGuard& guard) {
  if (images.check_running) {
    // A guard that already wants a review while the check is still running is taken as a timeout.
    // This comes before the error, which may still be that of an earlier check.
    if (guard.snapshot().image_check != ImageCheckState::NeedsReview) {
      return {.state = ImageLocalState::Checking};
    }
    return needs_review(enum_name(ImageCheckReason::ImageCheckTimeout));
  }
  if (!images.error) return {.state = images.setup ? ImageLocalState::Ready : ImageLocalState::Off};
  // A code outside the list still leads to a review, but without a reason.
  const bool explained = std::ranges::find(review_reasons, images.error) != review_reasons.end();
  return needs_review(explained ? std::optional(image_error_code_str(*images.error))
                                : std::nullopt);
}

Task<> add_grants(ConnectorRuntime& runtime, ImageLocalStatus& status) {
  if (!runtime.gateway.image_store.is_filled()) co_return;
  const auto site = co_await paired_site_id(runtime);
  if (!site) co_return;
  // Does not wait for the lock, since a job may hold the store for long. The status then says busy
  // and lists no grants.
  const auto store = runtime.gateway.image_store.try_lock();
  if (!store) {
    status.state = ImageLocalState::Busy;
    co_return;
  }
  const std::string connector = runtime.config->connector_id;
  auto grants = co_await (*store)->list_active_grants(connector, *site, std::nullopt,
                                                      unix_seconds(runtime.gateway.clock));
  if (grants) status.grants = std::move(*grants);
}

}  // namespace

Task<ImageLocalStatus> image_local_status(ConnectorRuntime& runtime) {
  // Copied, because a check or a confirmation may replace the setup during the waits below.
  const std::optional<ApprovedImageSetup> setup = runtime.images.setup;
  ImageLocalStatus status = state_of_check(runtime.images, runtime.gateway.guard);
  if (setup && !runtime.images.check_running &&
      !co_await offload([&] { return setup_files_unchanged(*setup); })) {
    // Replaces the whole status, so the host and the setup's details must be filled in after it.
    status = needs_review(enum_name(ImageCheckReason::ImageModelChanged));
  }
  if (const SiteConfig* site = runtime.credentials.paired_site()) status.host = site->host_key;
  if (setup) {
    status.endpoint = setup->endpoint;
    status.model = setup->model;
    if (const auto workflow = workflow_for_setup(*setup)) {
      status.recipe = describe_recipe(recipe_of(*workflow));
    }
  }
  co_await add_grants(runtime, status);
  co_return status;
}

}  // namespace brisal_connector_core
