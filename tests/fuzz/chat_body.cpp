// What goes on to Ollama keeps to the owner's limits, and a refusal is one short line of text.
#include <algorithm>
#include <set>

#include "fuzz/target.hpp"
#include "gateway/validate.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::uint64_t max_num_ctx = 8192;

GatewayResult<ValidatedChat> validate(std::string_view text) {
  auto body = parse_request_json(text);
  if (!body) return fail(body);
  return validate_chat_request(std::move(*body), {.context_length = 32'768}, max_num_ctx);
}

void check_refusal(const GatewayError& error) {
  const std::string_view message = error.message;
  require(message.size() < 300);
  require(std::ranges::none_of(message, [](unsigned char c) { return c < ' '; }));
  require(parse_json(encode_json(message)));
}

void check_forwarded(const Json& body) {
  static const std::set<std::string_view> known{"model",   "messages",   "stream", "format",
                                                "options", "keep_alive", "think"};
  for (const auto& member : body.as_object()) require(known.contains(member.key()));
  for (const Json& message : body.at("messages").as_array()) {
    require(message.as_object().size() == 2 && message.at("content").is_string());
  }
  const auto at_most = [](const Json* number, std::uint64_t limit) {
    return !number || json_unsigned(number).value() <= limit;
  };
  require(at_most(json_member(body, "keep_alive"), 1800));
  require(at_most(json_member(json_member(body, "options"), "num_ctx"), max_num_ctx));
}

}  // namespace

void try_input(std::string_view input) {
  if (const auto name = parse_show_request(input); !name) check_refusal(name.error());

  const auto chat = validate(input);
  if (!chat) return check_refusal(chat.error());
  // What counts is the text that Ollama reads, which must name the model that was checked.
  const std::string text = write_json(chat->body);
  const Json forwarded = parse_json(text).value();
  check_forwarded(forwarded);
  require(json_text(json_member(forwarded, "model")) == chat->model);
  require(write_json(validate(text).value().body) == text);
}

}  // namespace brisal_connector_core
