/*
 * Runs the image check around bootstrap_image_store() and keeps its result in the runtime's image
 * state. prepare_image_check() must come first: it raises check_running and loads the setup
 * without hashing. image_setup_task() then does the long part, records setup and error, and lowers
 * the flag. A recheck raises the flag itself and runs the same task, as long as no store is open.
 */
#include "runtime/images/check.hpp"

#include <exception>
#include <utility>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "image_jobs/store.hpp"
#include "runtime/images/bootstrap.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

/// A check that ended without a verdict would leave the image side "checking" for good.
Task<ImageBootstrapOutcome> bootstrap_or_review(ConnectorRuntime& runtime) {
  try {
    // Taking the lock out of the state hands it over once. A later recheck starts without one and
    // has to obtain it from the journal.
    co_return co_await bootstrap_image_store(runtime.images.dir, runtime.gateway,
                                             std::exchange(runtime.images.writer_lock, {}));
  } catch (const std::exception& error) {
    log_error("runtime", "local image file check ended abnormally", {{"error", error.what()}});
  }
  runtime.gateway.guard.require_review(image_error_code_str(JobUnavailable));
  co_return ImageBootstrapOutcome{.reason = JobUnavailable};
}

}  // namespace

Task<> prepare_image_check(ConnectorRuntime& runtime) {
  ImageState& images = runtime.images;
  images.check_running = true;
  co_await begin_image_check(runtime.gateway.guard, images.dir, images.writer_lock);
  const auto setup = co_await offload([&] { return load_approved_setup(images.dir); });
  // A setup that cannot be loaded counts as none for now; the full check finds the reason.
  images.setup = setup.value_or(std::nullopt);
}

Task<> image_setup_task(ConnectorRuntime& runtime) {
  ImageState& images = runtime.images;
  // Opening a store for a first grant takes the same gate, so the two cannot open it at once.
  const auto gate = co_await images.check_gate.lock();
  // A recovery may have opened it meanwhile, and what that has told the guard stands.
  if (runtime.gateway.image_store.is_filled()) {
    images.check_running = false;
    co_return;
  }

  const Instant started = now();
  auto [setup, reason] = co_await bootstrap_or_review(runtime);
  log_info("runtime", "local image file check finished",
           {{"failed", reason.has_value()},
            {"reason", reason ? image_error_code_str(*reason) : "none"},
            {"elapsed_ms", milliseconds_since(started)}});
  images.setup = std::move(setup);
  images.error = reason;
  // Lowered after setup and error are in place, because the local status trusts them once the flag
  // is down.
  images.check_running = false;
  publish_status(runtime);
  if (runtime.gateway.image_store.is_filled()) {
    send_runtime_signal(runtime, RuntimeSignal::ImagesChanged);
  }
}

Task<ImageResult<>> recheck_image_files(ConnectorRuntime& runtime) {
  ImageState& images = runtime.images;
  if (runtime.gateway.image_store.is_filled()) co_return fail(JobConflict);
  // Tests and claims the flag in one step, so of two rechecks in a row the second is told that the
  // first is busy.
  if (std::exchange(images.check_running, true)) co_return fail(CapacityBusy);
  co_await image_setup_task(runtime);
  if (!images.error) co_return {};
  // Four codes reach the caller as they are. Any other, such as BackendUnconfirmed, is reported as
  // JobUnavailable.
  const bool names_its_cause = images.error == JobConflict || images.error == InputInvalid ||
                               images.error == JournalLocked || images.error == JournalInvalid;
  co_return fail(names_its_cause ? *images.error : JobUnavailable);
}

}  // namespace brisal_connector_core
