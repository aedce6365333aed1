/*
 * Checks the page's calls and passes events to it. receive handles listening and its end itself
 * and returns other commands as an Invocation, whose answer sends the reply. Events go out only
 * while listeners_ names them; emit_or_hold otherwise keeps the latest payload in held_ until
 * listen fetches it.
 */
#include "shell/page_channel.hpp"

#include "base/encoding.hpp"

namespace brisal_ai_connector {
namespace {

constexpr std::string_view listen_command = "shell:listen";
constexpr std::string_view stop_listening_command = "shell:unlisten";

std::string answer_message(std::string_view id, const Answer& answer) {
  if (!answer) return write_json(JsonObject{{"id", id}, {"error", answer.error()}});
  return write_json(JsonObject{{"id", id}, {"ok", *answer}});
}

}  // namespace

PageChannel::PageChannel(Send send) : send_(std::move(send)), key_(new_uuid()) {}

std::optional<Invocation> PageChannel::receive(std::string_view message) {
  const auto call = parse_secret_json(message);
  if (!call) return std::nullopt;
  const auto key = json_text(json_member(*call, "key"));
  const auto id = json_text(json_member(*call, "id"));
  const auto command = json_text(json_member(*call, "command"));
  const Json* arguments = json_member(*call, "args");
  if (!key || !constant_time_equal(*key, key_) || !id || !command) return std::nullopt;

  // The id is copied, because the parsed message is gone by the time the application answers.
  auto answer = [this, id = std::string(*id)](const Answer& given) {
    send_(answer_message(id, given));
  };
  if (command != listen_command && command != stop_listening_command) {
    return Invocation{std::string(*command), arguments ? *arguments : Json(), std::move(answer)};
  }

  const auto event = json_text(json_member(arguments, "event"));
  if (!event) {
    answer(fail(Json("the argument `event` must be a text")));
    return std::nullopt;
  }
  // Answered before listening, so that this reply is sent ahead of a held event.
  answer(Json());
  if (command == listen_command) {
    listen(std::string(*event));
  } else {
    stop_listening(std::string(*event));
  }
  return std::nullopt;
}

void PageChannel::emit(std::string_view event, const Json& payload) {
  if (!listeners_.contains(event)) return;
  send_(write_json(JsonObject{{"event", event}, {"payload", payload}}));
}

void PageChannel::emit_or_hold(std::string_view event, const Json& payload) {
  if (listeners_.contains(event)) {
    emit(event, payload);
    return;
  }
  held_.insert_or_assign(std::string(event), payload);
}

void PageChannel::listen(const std::string& event) {
  listeners_.insert(event);
  // The listener is entered first, or emit would drop the held payload. extract removes the
  // payload, so a second listener does not bring it again.
  if (const auto held = held_.extract(event)) emit(event, held.mapped());
}

void PageChannel::stop_listening(const std::string& event) {
  // Erasing by iterator removes one entry, where erasing by name would remove them all. After two
  // listens and one unlisten, the event is still sent.
  if (const auto one = listeners_.find(event); one != listeners_.end()) listeners_.erase(one);
}

}  // namespace brisal_ai_connector
