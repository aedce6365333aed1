/*
 * Takes a command from raw text to a JSON reply: it parses the body, checks who is named in it,
 * takes the store from its slot and then visits the action, which picks one of the run overloads.
 * Those share one ActionContext, whose time is read once the store is held. Work on jobs is left
 * to job_run and result_delivery. Since that work may wait for long, replies about a job pass
 * through job_reply or result_reply, which check the caller and the grant again at the current
 * time. Errors travel up unchanged, except that TextFirst is translated for sites that do not know
 * it.
 */
#include "image_jobs/service/handler.hpp"

#include "base/encoding.hpp"
#include "image_jobs/service/command.hpp"
#include "image_jobs/service/job_run.hpp"
#include "image_jobs/service/result_delivery.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

constexpr std::uint8_t guard_protocol = 1;
constexpr std::uint8_t first_discovery = 1;
constexpr std::uint8_t discovery_with_capabilities = 2;

using Reply = ImageResult<Json>;

/// What an action works with, while it has the store to itself.
struct ActionContext {
  // Borrowed from the lock that handle_image_command holds in its own frame, so nothing that
  // outlives that call may keep it.
  ImageStore& store;
  const ImageCaller& caller;
  /// Names no grant for "discover".
  const Binding& binding;
  // Read once, after the store was taken. Checks made after a wait must read the caller's clock
  // instead, as this value is old by then.
  UnixSeconds now;
};

// With the name "job" and an answer X this gives {"ok": true, "job": X}.
Json success(std::string_view name, Json answer) {
  return JsonObject{{"ok", true}, {name, std::move(answer)}};
}

// A malformed id is the sender's mistake and gives InputInvalid; a well-formed one that is missing
// or belongs to another binding gives JobUnavailable from the store.
Task<ImageResult<Job>> find_own_job(const ActionContext& context, std::string_view id) {
  if (!is_canonical_uuid(id)) co_return fail(InputInvalid);
  co_return co_await context.store.find_granted_job(context.binding, id, context.now);
}

/// The site may have lost its credentials or its grant while the action waited.
Task<ImageResult<>> recheck_caller(const ActionContext& context) {
  if (!context.caller.credentials_still_valid()) co_return fail(JobUnavailable);
  co_return co_await context.store.find_grant(context.binding, unix_seconds(context.caller.clock));
}

// Takes the result of the step before, so callers can hand over a failure without looking at it.
// By now the job's change is stored, so a caller who fails the recheck loses the reply but not the
// effect.
Task<Reply> job_reply(const ActionContext& context, ImageResult<Job> job) {
  if (!job) co_return fail(job);
  if (const auto entitled = co_await recheck_caller(context); !entitled) co_return fail(entitled);
  co_return success("job", to_json(status_of(*job)));
}

Task<Reply> result_reply(const ActionContext& context, const Job& job, Json reply) {
  if (const auto entitled = co_await recheck_caller(context); !entitled) co_return fail(entitled);
  // Fetching or reading the picture may have outlasted the job. The last second is excluded: a job
  // with expires_at 500 is still delivered at 499 and refused at 500.
  if (unix_seconds(context.caller.clock) >= job.expires_at) co_return fail(JobExpired);
  co_return reply;
}

JsonArray discovery_routes(const std::vector<ConfirmedGrant>& grants, ImageRecipe recipe,
                           std::uint8_t version) {
  // A site that cannot be told of capabilities would take any route for the checkpoint recipe.
  if (version == first_discovery && recipe != ImageRecipe::Checkpoint) return {};
  JsonArray routes;
  for (const ConfirmedGrant& grant : grants) {
    // The reference points into the array and is good until the next emplace_back, so the route
    // has to be completed within this pass.
    JsonObject& route = routes.emplace_back(to_json(grant)).get_object();
    if (version != first_discovery) route["capabilities"] = to_json(describe_recipe(recipe));
  }
  return routes;
}

Task<Reply> run(const ActionContext& context, const DiscoverAction& action) {
  const Binding& asker = context.binding;
  // Searches by connector, site and product, because a "discover" names no grant that could be
  // looked up. For the same reason recheck_caller cannot be used here, and the credentials alone
  // are asked for again below.
  const auto grants = co_await context.store.list_active_grants(asker.connector, asker.site,
                                                                asker.product, context.now);
  if (!grants) co_return fail(grants);
  if (!context.caller.credentials_still_valid()) co_return fail(JobUnavailable);
  const std::uint8_t version = action.version.value_or(first_discovery);
  if (version != first_discovery && version != discovery_with_capabilities) {
    co_return fail(InputInvalid);
  }
  const ImageRecipe recipe = recipe_of(context.store.workflow());
  co_return success("discovery",
                    JsonObject{{"version", version},
                               {"backend", "comfyui"},
                               {"paused", context.caller.paused()},
                               {"routes", discovery_routes(*grants, recipe, version)}});
}

Task<Reply> run(const ActionContext& context, const AcceptAction& action) {
  // Pausing stops "accept" and "start" but none of the other actions, so jobs can still be
  // watched, cancelled and collected meanwhile.
  if (context.caller.paused()) co_return fail(ConnectorPaused);
  if (action.workflow_revision != context.store.workflow().revision) co_return fail(JobConflict);
  auto job = co_await context.store.submit_job(context.binding, action.key, action.specification,
                                               context.now, action.ttl_seconds);
  co_return co_await job_reply(context, std::move(job));
}

Task<Reply> run(const ActionContext& context, const ViewAction& action) {
  co_return co_await job_reply(context, co_await find_own_job(context, action.job_id));
}

Task<Reply> run(const ActionContext& context, const StartAction& action) {
  // An empty optional never equals a number, so a site that leaves the field out does not know the
  // guard. Left out without rush passes the next check; left out with rush, or a protocol of 2, is
  // InputInvalid.
  const bool knows_guard = action.machine_guard == guard_protocol;
  if (!knows_guard && (action.machine_guard || action.rush)) co_return fail(InputInvalid);
  if (!is_canonical_uuid(action.job_id)) co_return fail(InputInvalid);
  if (context.caller.paused()) co_return fail(ConnectorPaused);
  auto job =
      co_await start_job(context.store, context.binding, action.job_id, action.rush, context.now);
  // TextFirst is an answer that only a site with the guard's protocol can read. Others get
  // CapacityBusy in its place.
  if (job == fail(TextFirst) && !knows_guard) co_return fail(CapacityBusy);
  co_return co_await job_reply(context, std::move(job));
}

Task<Reply> run(const ActionContext& context, const PollAction& action) {
  auto job = co_await find_own_job(context, action.job_id);
  // A job that was not found skips the refresh and keeps its error, which job_reply passes on.
  if (job) job = co_await refresh_job_state(context.store, std::move(*job));
  co_return co_await job_reply(context, std::move(job));
}

Task<Reply> run(const ActionContext& context, const CancelAction& action) {
  auto job = co_await find_own_job(context, action.job_id);
  if (job) job = co_await cancel_job(context.store, std::move(*job));
  co_return co_await job_reply(context, std::move(job));
}

Task<Reply> run(const ActionContext& context, const ManifestAction& action) {
  const auto job = co_await find_own_job(context, action.job_id);
  if (!job) co_return fail(job);
  auto manifest = co_await deliver_manifest(context.store, *job, context.now);
  if (!manifest) co_return fail(manifest);
  // Only this reply loses the time. The manifest is a copy of its own by now, so the stored result
  // is not touched.
  if (!action.timing) manifest->compute_ms.reset();
  co_return co_await result_reply(context, *job, success("manifest", to_json(*manifest)));
}

Task<Reply> run(const ActionContext& context, const ChunkAction& action) {
  const auto job = co_await find_own_job(context, action.job_id);
  if (!job) co_return fail(job);
  const auto chunk =
      co_await deliver_chunk(context.store, *job, action.revision, action.offset, context.now);
  if (!chunk) co_return fail(chunk);
  // The chunk was read before the recheck, but it leaves only if the caller, the grant and the
  // job's expiry still hold.
  co_return co_await result_reply(context, *job, success("chunk", to_json(*chunk)));
}

// A "discover" must carry an empty grant, revision 0 and a product that is an identifier. A grant
// sent along with it is refused and not ignored.
ImageResult<> check_identity(const Binding& binding, const ImageAction& action) {
  if (!std::holds_alternative<DiscoverAction>(action)) return validate_binding(binding);
  if (!binding.grant.empty() || binding.grant_revision != 0 || !is_identifier(binding.product)) {
    return fail(InputInvalid);
  }
  return {};
}

}  // namespace

// The coroutine keeps references to the slot, the caller and the body, so they must stay alive
// until the task has finished. Form and identity are checked before the store is taken, so a bad
// command never occupies it.
Task<ImageResult<Json>> handle_image_command(ImageStoreSlot& slot, const ImageCaller& caller,
                                             std::string_view body) {
  if (!caller.site_id) co_return fail(JobUnavailable);
  const auto command = parse_image_command(body);
  if (!command) co_return fail(command);
  const Binding binding{caller.connector_id, *caller.site_id, command->product, command->grant,
                        command->grant_revision};
  if (const auto valid = check_identity(binding, command->action); !valid) co_return fail(valid);

  const auto store = slot.try_lock();
  if (!store) co_return fail(store);
  if (!caller.credentials_still_valid()) co_return fail(JobUnavailable);
  // The held store, the binding and the command are locals of this frame. They outlive the awaited
  // action, which refers to all three.
  const ActionContext context{**store, caller, binding, unix_seconds(caller.clock)};
  co_return co_await std::visit([&](const auto& action) { return run(context, action); },
                                command->action);
}

}  // namespace brisal_connector_core
