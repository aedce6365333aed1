#include <fmt/core.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "image_jobs/service/handler.hpp"
#include "store_fixture.hpp"
#include "support/png_files.hpp"

namespace brisal_connector_core {
namespace {

using enum JobState;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr std::string_view unconfirmed = "image_backend_unconfirmed";
const std::string prompt_id = "11111111-2222-4333-8444-555555555555";
const std::string taken = R"({"node_errors":{},"prompt_id":")" + prompt_id + R"("})";
const std::string picture = png_head(64, 64) + png_tail(black_rows(64 * 3, 64));

class ImageService : public StoreFixture {
 protected:
  /// Starts afresh with one job.
  void open(JobState state, const std::function<void(Job&)>& adjust = {}) {
    slot.emplace();
    guard.forget_job(job.id);
    job = sample_job(state);
    if (job.prompt_id) job.prompt_id = prompt_id;
    if (adjust) adjust(job);
    ASSERT_TRUE(slot->publish(open_store(snapshot_of({job}, {sample_grant()})).value()));
  }

  Task<ImageResult<Json>> command(std::string body) {
    co_return co_await handle_image_command(*slot, caller, body);
  }

  Task<ImageResult<Json>> action(std::string_view op, std::string_view more = "") {
    return command(fmt::format(R"(["shop","grant",1,["{}","{}"{}]])", op, job.id, more));
  }

  /// The job's state after the action, or the code of its refusal.
  std::string outcome(std::string_view op, std::string_view more = "") {
    const auto reply = loop.run(action(op, more));
    if (!reply) return std::string(code_of(reply));
    return std::string(json_text(json_member(json_member(*reply, "job"), "state")).value_or("ok"));
  }

  void comfy_says(std::string body, std::uint16_t status = 200) {
    comfy.reply({status, {{"content-type", "application/json"}}, std::move(body)});
  }

  /// Lets something happen while the command waits for this reply.
  void comfy_says_after(std::function<Task<>()> event, std::string body,
                        std::string_view type = "application/json") {
    comfy.reply({.headers = {{"content-type", std::string(type)}},
                 .stream = [=](ReplyStream& stream) -> Task<> {
                   co_await event();
                   co_await stream.write(body);
                 }});
  }

  static std::string history(std::string_view status, std::string_view end,
                             std::string_view filename = "") {
    return fmt::format(
        R"({{"{0}":{{"status":{{"status_str":"{1}","completed":true,"messages":[)"
        R"(["execution_start",{{"prompt_id":"{0}","timestamp":1000}}],)"
        R"(["execution_{2}",{{"prompt_id":"{0}","timestamp":3500}}]]}},)"
        R"("outputs":{{"60":{{"images":[{{"filename":"{3}","subfolder":"","type":"output"}}]}}}}}}}})",
        prompt_id, status, end, filename);
  }

  Job stored() const { return on_disk().jobs.at(job.id); }
  bool machine_is_taken() const { return guard.snapshot().image.active > 0; }

  std::optional<ImageStoreSlot> slot{std::in_place};
  Job job;
  bool trusted = true;
  bool paused = false;
  ImageCaller caller{"connector", "site", [&] { return trusted; }, [&] { return paused; }, clock};
};

TEST_F(ImageService, ChecksWhoAsksBeforeWhatIsAsked) {
  const auto code = [&](std::string body) { return code_of(loop.run(command(std::move(body)))); };
  const std::string discover = R"(["shop","",0,["discover"]])";
  EXPECT_EQ(code(discover), "image_job_unavailable") << "no store yet";

  open(Queued);
  EXPECT_EQ(code(discover), "ok");
  for (const auto* body :
       {R"(["shop","grant",0,["discover"]])", R"(["shop","",1,["discover"]])",
        R"(["sh.p","",0,["discover"]])", R"(["shop","",0,["discover",3]])",
        R"(["shop","grant",0,["view","x"]])", R"(["shop","grant",1,["view","x"]])"}) {
    EXPECT_EQ(code(body), "image_input_invalid") << body;
  }
  {
    const auto in_use = slot->try_lock();
    EXPECT_EQ(code(R"(["shop","grant",1,["view","x"]])"), "image_capacity_busy");
  }
  trusted = false;
  EXPECT_EQ(outcome("cancel"), "image_job_unavailable");
  EXPECT_EQ(stored().state, Queued);
  caller.site_id.reset();
  EXPECT_EQ(code("{}"), "image_job_unavailable");
}

TEST_F(ImageService, OffersTheNewerRecipeOnlyToASiteThatAsksForCapabilities) {
  workflow.files = ZImageNames{};
  open(Queued);
  const auto discover = [&](std::string_view version) {
    const auto body = fmt::format(R"(["shop","",0,["discover",{}]])", version);
    return write_json(loop.run(command(body)).value());
  };
  paused = true;
  EXPECT_EQ(
      discover("null"),
      R"({"ok":true,"discovery":{"version":1,"backend":"comfyui","paused":true,"routes":[]}})");
  EXPECT_THAT(discover("2"),
              HasSubstr(R"("routes":[{"grant":"grant","grant_revision":1,"product":"shop",)"
                        R"("workflow_revision":")" +
                        workflow.revision +
                        R"(","model":"model","expires_at":1800086400,)"
                        R"("capabilities":{"recipe":"z_image_turbo_v1","min_edge":256,)"));
}

TEST_F(ImageService, AStartWaitsForAChatUnlessItIsUrgent) {
  open(Queued);
  const TextLease chat = running_chat();
  EXPECT_EQ(outcome("start", ",2"), "image_input_invalid");
  EXPECT_EQ(outcome("start", ",null,true"), "image_input_invalid");
  EXPECT_EQ(outcome("start"), "image_capacity_busy");
  EXPECT_EQ(outcome("start", ",1"), "resource_text_first");
  EXPECT_TRUE(guard.image_gate());
  clock.advance(120s);
  EXPECT_FALSE(guard.image_gate());
  EXPECT_THAT(comfy.requests(), IsEmpty());

  comfy_says(taken);
  EXPECT_EQ(outcome("start", ",1,true"), "pending");
  EXPECT_EQ(stored().prompt_id, prompt_id);
  EXPECT_EQ(outcome("start", ",1,true"), "image_job_state_invalid");
  EXPECT_TRUE(machine_is_taken());
}

TEST_F(ImageService, AJobThatCannotStartLeavesTheMachineFree) {
  open(Queued, [](Job& only) { only.workflow = sample_digest; });
  EXPECT_EQ(outcome("start"), "image_job_conflict");
  EXPECT_FALSE(machine_is_taken());

  clock.advance(3600s);
  EXPECT_EQ(outcome("start"), "image_job_expired");
  EXPECT_EQ(stored().state, Cancelled);
  EXPECT_THAT(comfy.requests(), IsEmpty());
}

TEST_F(ImageService, AStartFailsOnlyWhenThePromptCannotBeRunning) {
  const std::vector<std::tuple<std::uint16_t, std::string, std::string_view>> cases{
      {400, R"({"error":"invalid prompt"})", "failed"},
      {500, "{}", "unknown"},
      {200, "{", "unknown"},
      {200, R"({"prompt_id":"../queue"})", "unknown"},
      {200, R"({"node_errors":{"4":{}},"prompt_id":")" + prompt_id + R"("})", "unknown"}};
  for (const auto& [status, body, state] : cases) {
    open(Queued);
    comfy_says(body, status);
    EXPECT_EQ(outcome("start"), state) << body;
    EXPECT_EQ(machine_is_taken(), state == "unknown") << body;
    EXPECT_EQ(outcome("poll"), state == "unknown" ? unconfirmed : state) << body;
  }

  backend = setup_backend_client("http://127.0.0.1:1").value();
  open(Queued);
  EXPECT_EQ(outcome("start"), "failed");
  EXPECT_FALSE(machine_is_taken());
}

TEST_F(ImageService, AStartIsRecordedAlthoughTheSiteHangsUp) {
  open(Queued);
  CancelScope connection;
  const auto hang_up = [&]() -> Task<> {
    EXPECT_EQ(stored().state, Submitting);
    connection.cancel();
    co_await next_turn();
  };
  comfy_says_after(hang_up, taken);
  EXPECT_FALSE(loop.run(until_cancelled(connection, action("start"))));
  EXPECT_EQ(stored().state, Pending);
  EXPECT_EQ(stored().prompt_id, prompt_id);
  EXPECT_EQ(outcome("view"), "pending");
}

TEST_F(ImageService, APollFollowsTheQueue) {
  const std::string listed = R"([[0,")" + prompt_id + R"("]])";
  const std::vector<std::tuple<JobState, std::string, std::string, std::string_view>> cases{
      {Pending, listed, "[]", "running"},
      {Unknown, "[]", listed, "pending"},
      {Running, "[]", "[]", "unknown"},
      {Pending, listed, listed, unconfirmed},
      {CancelRequested, listed, "[]", "cancel_requested"},
      {CancelRequested, "[]", "[]", "cancel_requested"}};
  for (const auto& [before, running, pending, after] : cases) {
    open(before);
    comfy_says("{}");
    comfy_says(R"({"queue_running":)" + running + R"(,"queue_pending":)" + pending + "}");
    EXPECT_EQ(outcome("poll"), after) << running << pending;
    EXPECT_TRUE(machine_is_taken());
  }
}

TEST_F(ImageService, APollEndsAJobByItsHistory) {
  const std::vector<std::tuple<JobState, std::string_view, std::string_view, std::string_view>>
      cases{{Running, "success", "success", "ready"},
            {CancelRequested, "success", "success", "ready"},
            {Running, "error", "interrupted", "failed"},
            {CancelRequested, "error", "error", "failed"},
            {CancelRequested, "error", "interrupted", "cancelled"}};
  for (const auto& [before, status, end, after] : cases) {
    open(before);
    comfy_says(history(status, end, "brisal-" + job.id + "_00001_.png"));
    EXPECT_EQ(outcome("poll"), after) << status << ' ' << end;
    EXPECT_EQ(stored().compute_ms, 2500);
    EXPECT_FALSE(machine_is_taken());
    EXPECT_EQ(outcome("poll"), after) << "without asking ComfyUI again";
  }

  open(Running);
  comfy_says(history("success", "success", sample_job(Ready).outputs[0].filename));
  EXPECT_EQ(outcome("poll"), unconfirmed) << "another job's picture";
  EXPECT_EQ(stored().revision, 0);
}

TEST_F(ImageService, NoOtherServerIsAskedAboutAJob) {
  for (const auto& [state, op, after] : {std::tuple{Running, "poll", "image_job_unavailable"},
                                         {Running, "cancel", "cancel_requested"},
                                         {Ready, "manifest", "image_job_unavailable"}}) {
    open(state, [](Job& only) { only.endpoint = std::string(64, 'e'); });
    EXPECT_EQ(outcome(op), after);
  }
  EXPECT_THAT(comfy.requests(), IsEmpty());
}

TEST_F(ImageService, ACancellationCountsOnceComfyHasAcknowledgedAndDroppedThePrompt) {
  open(Pending);
  comfy_says(R"({"system":{"comfyui_version":"0.42.1"}})");
  EXPECT_EQ(outcome("cancel"), "cancel_requested");
  EXPECT_EQ(comfy.requests().size(), 1) << "an unknown release is not asked to cancel";

  comfy_says(R"({"system":{"comfyui_version":"0.42.0"}})");
  comfy_says(R"({"cancelled":true})");
  EXPECT_EQ(outcome("cancel"), "cancel_requested");
  EXPECT_EQ(outcome("cancel"), "cancel_requested");
  EXPECT_EQ(comfy.requests().back().path, "/api/jobs/" + prompt_id + "/cancel");
  EXPECT_TRUE(machine_is_taken());

  comfy_says("{}");
  comfy_says(R"({"queue_running":[],"queue_pending":[]})");
  EXPECT_EQ(outcome("poll"), "cancelled");
  EXPECT_FALSE(machine_is_taken());
}

TEST_F(ImageService, APictureIsFetchedUntilItIsSoundAndThenNeverAgain) {
  open(Running);
  EXPECT_EQ(outcome("manifest"), "image_job_state_invalid");
  open(Ready, [](Job& only) { only.compute_ms = 2500; });
  const HttpHeaders png{{"content-type", "image/png; name=x"}};
  comfy.reply({206, png, picture});
  comfy.reply({200, {{"content-type", "image/jpeg"}}, picture});
  comfy.reply({200, {{"content-type", "image/png"}, {"content-encoding", "gzip"}}, picture});
  comfy.reply({200, png, picture + "x"});
  for (int n = 0; n < 4; ++n) EXPECT_EQ(outcome("manifest"), unconfirmed) << n;
  EXPECT_TRUE(std::filesystem::is_empty(journal_dir / "results"));

  comfy.reply({200, png, picture});
  EXPECT_THAT(write_json(loop.run(action("manifest")).value()), Not(HasSubstr("compute_ms")));
  EXPECT_THAT(write_json(loop.run(action("manifest", ",true")).value()),
              HasSubstr(R"("seed":7,"compute_ms":2500})"));
  clock.advance(3600s);
  EXPECT_EQ(outcome("manifest"), "image_job_expired");
  EXPECT_EQ(outcome("chunk", ",\"" + sample_digest + "\",0"), "image_job_expired");
}

TEST_F(ImageService, WhatWasLostWhileComfyAnsweredWithholdsTheReply) {
  const std::vector<std::pair<std::function<void()>, std::string_view>> cases{
      {[&] { trusted = false; }, "image_job_unavailable"},
      {[&] { clock.advance(1h); }, "image_job_expired"},
      {[&] { clock.advance(23h); }, "image_job_unavailable"}};
  for (const auto& [lose, code] : cases) {
    trusted = true;
    open(Ready, [&](Job& only) { only.expires_at = clock.now_unix() + 3600; });
    comfy_says_after([&]() -> Task<> { co_return lose(); }, picture, "image/png");
    EXPECT_EQ(outcome("manifest"), code);
    EXPECT_TRUE(std::filesystem::exists(journal_dir / "results" / job.id));
  }
}

}  // namespace
}  // namespace brisal_connector_core
