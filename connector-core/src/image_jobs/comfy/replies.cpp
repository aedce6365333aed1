/*
 * Reads two kinds of ComfyUI reply, a prompt's history and the queue, without keeping anything
 * between calls. `read_history` first finds the prompt's entry, then takes its timing from the
 * status messages and, on success, its picture from the outputs. The queue readers go through the
 * running and pending lists with `queue_field`, except the one that only tests them for emptiness.
 */
#include "image_jobs/comfy/replies.hpp"

#include <algorithm>
#include <array>

#include "image_jobs/journal/records.hpp"
#include "image_jobs/workflow/prompt_graph.hpp"

namespace brisal_connector_core {
namespace {

constexpr auto unconfirmed = fail(ImageErrorCode::BackendUnconfirmed);

constexpr std::string_view running_list = "queue_running";
constexpr std::string_view pending_list = "queue_pending";

constexpr std::string_view start_message = "execution_start";
constexpr std::string_view interrupted_message = "execution_interrupted";
constexpr std::array<std::string_view, 3> end_messages{"execution_success", "execution_error",
                                                       interrupted_message};

// A message is an array of its name and then its data.
std::optional<std::string_view> name_of(const Json& message) {
  return json_text(json_element(&message, 0));
}

// Data for another prompt gives nothing, so its times cannot be mixed into this prompt's.
std::optional<std::uint64_t> timestamp_of(const Json& message, std::string_view prompt_id) {
  const Json* data = json_element(&message, 1);
  if (json_text(json_member(data, "prompt_id")) != prompt_id) return std::nullopt;
  return json_unsigned(json_member(data, "timestamp"));
}

bool history_was_interrupted(const Json& status) {
  const JsonArray* messages = json_array(json_member(status, "messages"));
  return messages && std::ranges::any_of(*messages, [](const Json& message) {
           return name_of(message) == interrupted_message;
         });
}

/// The one picture that the graph's output node saved, directly in ComfyUI's output folder.
std::optional<std::string_view> saved_picture(const Json& entry) {
  const Json* outputs = json_member(entry, "outputs");
  const JsonArray* images = json_array(json_member(json_member(outputs, output_node_id), "images"));
  // A list of images was found, so `outputs` is an object by now. More than one entry in it means
  // that another node gave output too, and then no picture is chosen.
  if (!images || images->size() != 1 || outputs->get_object().size() != 1) return std::nullopt;
  const Json& image = images->front();
  const bool in_place = json_text(json_member(image, "subfolder")) == "" &&
                        json_text(json_member(image, "type")) == "output";
  return in_place ? json_text(json_member(image, "filename")) : std::nullopt;
}

/// Whether one list of the queue names the prompt.
ImageResult<bool> queue_field(const Json& queue, std::string_view list,
                              std::string_view prompt_id) {
  const JsonArray* items = json_array(json_member(queue, list));
  if (!items) return unconfirmed;
  bool found = false;
  // Reads on after a match, so that an item without an id or a second match still counts against
  // the list. For ids a, b, a, asking for a is unconfirmed and asking for b gives true.
  for (const Json& item : *items) {
    const auto id = json_text(json_element(&item, 1));
    if (!id || (found && id == prompt_id)) return unconfirmed;
    found = found || id == prompt_id;
  }
  return found;
}

}  // namespace

ImageResult<std::optional<PromptOutcome>> read_history(const Json& reply,
                                                       std::string_view prompt_id) {
  if (!reply.is_object() || reply.get_object().size() > 1) return unconfirmed;
  if (reply.get_object().empty()) return std::nullopt;
  // An entry under another id leaves nothing here to find, which ends as unconfirmed and not as
  // unfinished.
  const Json* entry = json_member(reply, prompt_id);
  const Json* status = json_member(entry, "status");
  if (!status) return unconfirmed;

  PromptOutcome outcome{.compute_ms = history_execution_times(*status, prompt_id)};
  const auto verdict = json_text(json_member(status, "status_str"));
  // Returns before the `completed` test and without a file name. The timing may be absent, here or
  // on success, without failing the read.
  if (verdict == "error") {
    outcome.interrupted = history_was_interrupted(*status);
    return outcome;
  }
  if (verdict != "success" || json_bool(json_member(status, "completed")) != true) {
    return unconfirmed;
  }
  outcome.filename = saved_picture(*entry);
  if (!outcome.filename) return unconfirmed;
  return outcome;
}

ImageResult<QueuePlace> read_queue_place(const Json& queue, std::string_view prompt_id) {
  const auto running = queue_field(queue, running_list, prompt_id);
  const auto pending = queue_field(queue, pending_list, prompt_id);
  if (!running || !pending || (*running && *pending)) return unconfirmed;
  if (*running) return QueuePlace::Running;
  return *pending ? QueuePlace::Pending : QueuePlace::Absent;
}

ImageResult<bool> queue_holds(const Json& queue, std::string_view prompt_id) {
  const auto running = queue_field(queue, running_list, prompt_id);
  // Equals false only when the list was read and lacks the prompt; a failure is therefore handed
  // on, not taken for absence.
  return running == false ? queue_field(queue, pending_list, prompt_id) : running;
}

ImageResult<bool> queue_is_empty(const Json& queue) {
  const JsonArray* running = json_array(json_member(queue, running_list));
  const JsonArray* pending = json_array(json_member(queue, pending_list));
  if (!running || !pending) return unconfirmed;
  return running->empty() && pending->empty();
}

std::optional<std::uint64_t> history_execution_times(const Json& status,
                                                     std::string_view prompt_id) {
  const JsonArray* messages = json_array(json_member(status, "messages"));
  if (!messages) return std::nullopt;
  std::optional<std::uint64_t> start;
  std::optional<std::uint64_t> end;
  for (const Json& message : *messages) {
    const auto name = name_of(message);
    if (!name) return std::nullopt;
    const bool ends = std::ranges::find(end_messages, *name) != end_messages.end();
    if (!ends && name != start_message) continue;

    auto& slot = ends ? end : start;
    // One start must come first and one end after it; a repeat or an end on its own gives no time.
    // A success followed by an interruption, for example, counts as two ends.
    if (slot || (ends && !start)) return std::nullopt;
    slot = timestamp_of(message, prompt_id);
    if (!slot) return std::nullopt;
  }
  // The order is tested before subtracting, as the unsigned difference would wrap. Start 1000 and
  // end 3500 give 2500, provided that `max_compute_ms` is no less.
  if (!start || !end || *end < *start || *end - *start > max_compute_ms) return std::nullopt;
  return *end - *start;
}

}  // namespace brisal_connector_core
