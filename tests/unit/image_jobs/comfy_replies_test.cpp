#include <gtest/gtest.h>

#include <string>

#include "image_jobs/comfy/replies.hpp"

namespace brisal_connector_core {
namespace {

constexpr auto unconfirmed = fail(ImageErrorCode::BackendUnconfirmed);

Json json(std::string_view text) { return parse_json(text).value(); }

Json message(std::string_view name, Json timestamp, std::string_view prompt_id = "p") {
  return JsonArray{name, JsonObject{{"prompt_id", prompt_id}, {"timestamp", timestamp}}};
}

TEST(ComfyQueue, PlacesAPromptOnlyWhenBothListsAreSound) {
  using enum QueuePlace;
  const struct {
    std::string running;
    std::string pending;
    ImageResult<QueuePlace> place;
  } cases[] = {
      {R"([])", R"([[0,"other"]])", Absent},
      {R"([[0,"p",{}]])", R"([[1,"other"]])", Running},
      {R"([])", R"([[1,"p"],[2,"other"]])", Pending},
      {R"([[0,"p"]])", R"([[0,"p"]])", unconfirmed},
      {R"([[0,"p"],[1,"p"]])", R"([])", unconfirmed},
      {R"([[0,"p"],[1]])", R"([])", unconfirmed},
      {R"([])", R"([[0,7]])", unconfirmed},
      {R"([[0,"p"]])", R"(null)", unconfirmed},
  };
  for (const auto& [running, pending, place] : cases) {
    const Json queue = {{"queue_running", json(running)}, {"queue_pending", json(pending)}};
    EXPECT_EQ(read_queue_place(queue, "p"), place) << write_json(queue);
  }
  EXPECT_EQ(queue_is_empty(json(R"({"queue_running":[]})")), unconfirmed);
}

TEST(ComfyHistory, GivesAPictureOnlyForExactlyTheExpectedEntry) {
  const Json finished = json(R"({"p":{
    "status":{"status_str":"success","completed":true,"messages":[]},
    "outputs":{"60":{"images":[{"filename":"a.png","subfolder":"","type":"output"}]}}}})");
  EXPECT_EQ(read_history(finished, "p").value(), PromptOutcome{.filename = "a.png"});
  EXPECT_EQ(read_history(JsonObject(), "p").value(), std::nullopt);
  EXPECT_EQ(read_history(JsonArray(), "p"), unconfirmed);
  EXPECT_EQ(read_history(finished, "other"), unconfirmed);

  const Json& image = finished.at_pointer("/p/outputs/60/images/0");
  const struct {
    std::string_view object;
    std::string_view member;
    Json value;
  } edits[] = {
      {"", "other", JsonObject()},
      {"/p", "status", nullptr},
      {"/p/status", "status_str", "running"},
      {"/p/status", "completed", false},
      {"/p/outputs", "61", JsonObject()},
      {"/p/outputs/60", "images", JsonArray{image, image}},
      {"/p/outputs/60/images/0", "filename", 7},
      {"/p/outputs/60/images/0", "subfolder", ".."},
      {"/p/outputs/60/images/0", "type", "input"},
  };
  for (const auto& [object, member, value] : edits) {
    Json edited = finished;
    edited.at_pointer(object).as_object()[member] = value;
    EXPECT_EQ(read_history(edited, "p"), unconfirmed) << object << "/" << member;
  }
}

TEST(ComfyHistory, TellsAnInterruptionFromAnError) {
  const auto ended_by = [](Json last) {
    const Json status = {{"status_str", "error"},
                         {"messages", JsonArray{message("execution_start", 1), last}}};
    return read_history({{"p", JsonObject{{"status", status}}}}, "p").value();
  };
  EXPECT_EQ(ended_by(message("execution_error", 3)), PromptOutcome{.compute_ms = 2});
  EXPECT_EQ(ended_by(message("execution_interrupted", 3)),
            (PromptOutcome{.interrupted = true, .compute_ms = 2}));
  EXPECT_EQ(ended_by("execution_interrupted"), PromptOutcome());
}

TEST(ComfyHistory, GivesATimeOnlyForOneStartFollowedByOneEnd) {
  const Json start = message("execution_start", 1000);
  const auto end = [](Json timestamp) { return message("execution_success", timestamp); };
  const struct {
    JsonArray messages;
    std::optional<std::uint64_t> milliseconds;
  } cases[] = {
      {{start, json(R"(["execution_cached"])"), end(4500)}, 3500},
      {{start, end(1000)}, 0},
      {{start, end(86'401'000)}, 86'400'000},
      {{start, end(86'401'001)}, {}},
      {{start, end(999)}, {}},
      {{start, end(4500.0)}, {}},
      {{end(4500), start}, {}},
      {{start, start, end(4500)}, {}},
      {{start, message("execution_error", 2000), end(4500)}, {}},
      {{message("execution_start", 1, "other"), start, end(4500)}, {}},
      {{start, json(R"(["execution_cached"])")}, {}},
  };
  for (const auto& [messages, milliseconds] : cases) {
    EXPECT_EQ(history_execution_times({{"messages", messages}}, "p"), milliseconds)
        << write_json(messages);
  }
}

}  // namespace
}  // namespace brisal_connector_core
