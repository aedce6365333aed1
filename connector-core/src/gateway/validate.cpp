/*
 * Checks what a site sends before any of it goes to Ollama, and gives a German message for the
 * first thing that does not fit. Text becomes JSON in `parse_request_json`; `requested_model_name`
 * then gives the name, and `validate_chat_request` needs the matching `ModelInfo` because vision
 * and context length depend on the model. The chat's members are checked before the body is
 * changed. After that, `keep_alive` is rewritten in whole seconds and the priority is taken out of
 * the body.
 */
#include "gateway/validate.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "base/text.hpp"
#include "config/config.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_quoted_chars = 40;
constexpr std::size_t max_messages = 256;
constexpr std::size_t max_images = 16;
constexpr std::size_t max_schema_bytes = 65536;
constexpr std::size_t max_stop_bytes = 256;
constexpr std::int64_t max_keep_alive_secs = 1800;

constexpr std::string_view not_an_object = "Der Anfragekörper muss ein JSON-Objekt sein.";
constexpr std::string_view member_not_allowed = "Das Feld „{}“ ist nicht erlaubt.";

using Check = GatewayResult<>;
using Words = std::initializer_list<std::string_view>;

auto refuse(std::string_view message) {
  return fail(GatewayError::invalid_request(std::string(message)));
}

// The member name comes from the request, so it is stripped of control characters and held to
// `max_quoted_chars` before it is quoted.
auto refuse(fmt::format_string<std::string> message, std::string_view member) {
  return refuse(fmt::format(message, strip_control_chars(member, max_quoted_chars)));
}

// No text counts as no match, so one test covers a member that is missing and one that is not
// text.
bool is_one_of(std::optional<std::string_view> text, Words words) {
  return text && std::ranges::find(words, *text) != words.end();
}

// The result is a view into `object` and must not outlive it.
std::optional<std::string_view> first_unknown_key(const JsonObject& object, Words known) {
  for (const auto& member : object) {
    if (!is_one_of(member.key(), known)) return member.key();
  }
  return std::nullopt;
}

// An empty list passes. Without `max_bytes` the length of each text is unbounded here, as for
// images; stop texts bring their own bound.
bool is_text_list(const Json& value, std::size_t max_texts, std::size_t max_bytes = SIZE_MAX) {
  const JsonArray* list = value.if_array();
  return list && list->size() <= max_texts && std::ranges::all_of(*list, [&](const Json& item) {
           return item.is_string() && item.get_string().size() <= max_bytes;
         });
}

Check check_message(const Json& message, bool vision) {
  if (!message.is_object()) return refuse("Jede Nachricht muss ein Objekt sein.");
  if (const auto key = first_unknown_key(message.get_object(), {"role", "content", "images"})) {
    return refuse("Das Nachrichtenfeld „{}“ ist nicht erlaubt.", *key);
  }
  if (!is_one_of(json_text(json_member(message, "role")), {"system", "user", "assistant"})) {
    return refuse("Die Rolle einer Nachricht ist ungültig.");
  }
  if (!json_text(json_member(message, "content"))) {
    return refuse("Jede Nachricht braucht einen Text in „content“.");
  }
  const Json* images = json_member(message, "images");
  // The member alone is enough for a refusal: a model without vision may not even get an empty
  // list.
  if (images && !vision) return refuse("Dieses Modell verarbeitet keine Bilder.");
  if (images && !is_text_list(*images, max_images)) {
    return refuse("„images“ muss eine Liste von Base64-Texten sein.");
  }
  return {};
}

Check check_messages(const JsonArray* messages, const ModelInfo& model) {
  if (!messages) return refuse("„messages“ muss eine Liste sein.");
  if (messages->empty()) return refuse("„messages“ darf nicht leer sein.");
  if (messages->size() > max_messages) return refuse("Zu viele Nachrichten in „messages“.");
  const bool vision = std::ranges::count(model.capabilities, "vision") > 0;
  for (const Json& message : *messages) {
    if (auto check = check_message(message, vision); !check) return check;
  }
  return {};
}

// Absent is fine, and so is the text "json"; any other text falls through to the object test and
// is refused. A schema is measured by its serialised size, so spaces in the request do not count,
// and exactly 65536 bytes still pass.
Check check_format(const Json* format) {
  if (!format || json_text(format) == "json") return {};
  if (!format->is_object()) return refuse("„format“ muss „json“ oder ein JSON-Schema-Objekt sein.");
  if (write_secret_json(*format).size() > max_schema_bytes) {
    return refuse("Das JSON-Schema in „format“ ist zu groß.");
  }
  return {};
}

// The unused second parameter gives it the signature that `OptionRule::accepts` needs. A seed may
// be negative, but 1.5 is refused.
bool is_integer(const Json& value, std::uint64_t) { return value.is_int64() || value.is_uint64(); }

// Here `max` is the number of texts, not their length: up to 8 of at most 256 bytes each. A single
// text outside a list is refused.
bool is_stop_list(const Json& value, std::uint64_t max) {
  return is_text_list(value, max, max_stop_bytes);
}

// Starts at 1, so 0 is refused for `top_k`, `num_ctx` and `num_predict`, while `is_amount` lets 0
// through.
bool is_count(const Json& value, std::uint64_t max) {
  const auto count = json_unsigned(&value);
  return count && *count >= 1 && *count <= max;
}

bool is_amount(const Json& value, std::uint64_t max) {
  const auto number = json_number(&value);
  return number && *number >= 0 && *number <= static_cast<double>(max);
}

// What `max` bounds depends on `accepts`: the greatest value, the number of texts, or nothing for
// the seed.
struct OptionRule {
  std::string_view name;
  bool (*accepts)(const Json& value, std::uint64_t max);
  std::uint64_t max = 0;
};

Check check_options(const Json* options, std::uint64_t context_limit) {
  if (!options) return {};
  if (!options->is_object()) return refuse("„options“ muss ein Objekt sein.");
  // Built on each call, since the bound of `num_ctx` depends on the model and the settings. An
  // option without a row is refused, so a new one needs its rule here.
  const auto rules = std::to_array<OptionRule>({
      {"seed", is_integer},
      {"stop", is_stop_list, 8},
      {"top_p", is_amount, 1},
      {"min_p", is_amount, 1},
      {"top_k", is_count, 1000},
      {"num_ctx", is_count, context_limit},
      {"temperature", is_amount, 5},
      {"num_predict", is_count, 32768},
      {"repeat_penalty", is_amount, 5},
  });
  for (const auto& option : options->get_object()) {
    const auto* rule = std::ranges::find(rules, std::string_view(option.key()), &OptionRule::name);
    if (rule == rules.end()) return refuse("Die Option „{}“ ist nicht erlaubt.", option.key());
    if (!rule->accepts(option.value(), rule->max)) {
      return refuse("Die Option „{}“ liegt außerhalb des erlaubten Bereichs.", option.key());
    }
  }
  return {};
}

// A 0 on either side means no bound from there. A model of 8192 with a setting of 4096 gives 4096;
// with a setting of 0 it gives 8192; when both are 0, `max_context_length` applies.
std::uint64_t context_limit(const ModelInfo& model, std::uint64_t max_num_ctx) {
  const auto of_model = model.context_length != 0 ? model.context_length : max_context_length;
  return max_num_ctx != 0 ? std::min(of_model, max_num_ctx) : of_model;
}

/// Whole seconds, or a number with a unit: "300", "1.5h", "250ms".
std::optional<double> parse_duration(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, double>, 4> units{
      {{"h", 3600}, {"m", 60}, {"s", 1}, {"ms", 0.001}}};

  // `std::from_chars` takes no leading plus, so one is dropped. "+-5" keeps its plus and fails, as
  // the rest would otherwise read as -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  if (const auto seconds = parse_integer<std::int64_t>(text)) return static_cast<double>(*seconds);

  // Splits number and unit: "1.5h" gives "1.5" and "h", hence 5400 seconds. "1.5" alone leaves an
  // empty unit, which matches none and is refused.
  const auto digits = text.substr(0, text.find_first_not_of("-.0123456789"));
  const char* first = digits.data();
  const char* last = first + digits.size();
  double number = 0;
  // The number must use up the whole run of digits, dots and minus signs. "1-2h" stops after the 1
  // and is refused.
  if (std::from_chars(first, last, number) != std::from_chars_result{last, {}}) {
    return std::nullopt;
  }
  // The entire rest is compared, so "ms" is never taken for "m" and the order of the units does
  // not matter.
  for (const auto& [unit, seconds] : units) {
    if (text.substr(digits.size()) == unit) return number * seconds;
  }
  return std::nullopt;
}

/// To Ollama a negative time means for ever, which no site may ask of somebody's PC.
std::optional<std::int64_t> parse_keep_alive(const Json& value) {
  const auto text = json_text(&value);
  const auto exact = text ? parse_duration(trim(*text)) : json_number(&value);
  if (!exact) return std::nullopt;
  // Cuts towards zero, so "250ms" becomes 0, and so does -0.5, which then does not count as
  // negative.
  const double seconds = std::trunc(*exact);
  // Negative and too long times are lowered to the cap rather than refused: both -1 and "1.5h"
  // give 1800. The test comes before the cast, because converting a double outside the range of
  // the integer is undefined.
  if (seconds < 0 || seconds > max_keep_alive_secs) return max_keep_alive_secs;
  return static_cast<std::int64_t>(seconds);
}

// `body` must be an object already; `validate_chat_request` makes sure of it by asking for the
// model name first.
Check check_chat_members(const Json& body, const ModelInfo& model, std::uint64_t max_num_ctx) {
  if (const auto key =
          first_unknown_key(body.get_object(), {"model", "messages", "stream", "format", "options",
                                                "keep_alive", "think", "brisal_priority"})) {
    return refuse(member_not_allowed, *key);
  }
  auto check = check_messages(json_array(json_member(body, "messages")), model);
  // Each check runs only if those before it passed, so the first refusal is the one returned.
  if (check) check = check_format(json_member(body, "format"));
  if (check) check = check_options(json_member(body, "options"), context_limit(model, max_num_ctx));
  if (!check) return check;

  const Json* stream = json_member(body, "stream");
  if (stream && !stream->is_bool()) return refuse("„stream“ muss true oder false sein.");
  const Json* think = json_member(body, "think");
  if (think && !think->is_bool() && !is_one_of(json_text(think), {"low", "medium", "high"})) {
    return refuse("„think“ ist ungültig.");
  }
  return {};
}

}  // namespace

GatewayResult<Json> parse_request_json(std::string_view text) {
  auto body = parse_secret_json(text);
  if (!body) return refuse("Der Anfragekörper ist kein gültiges JSON.");
  return GatewayResult<Json>(std::in_place, std::move(*body));
}

GatewayResult<std::string> requested_model_name(const Json& body) {
  if (!body.is_object()) return refuse(not_an_object);
  const auto name = json_text(json_member(body, "model"));
  // Only the test for emptiness trims: a name of spaces is refused, but one with spaces around it
  // is returned unchanged.
  if (!name || name->size() > max_model_name_bytes || trim(*name).empty()) {
    return refuse("Das Feld „model“ fehlt oder ist ungültig.");
  }
  return std::string(*name);
}

GatewayResult<std::string> parse_show_request(std::string_view text) {
  const auto body = parse_request_json(text);
  if (!body) return fail(body);
  if (!body->is_object()) return refuse(not_an_object);
  for (const auto& member : body->get_object()) {
    // `verbose` may be present only as false, which asks for nothing more than the reply gives
    // anyway.
    const bool terse = member.key() == "verbose" && json_bool(&member.value()) == false;
    if (member.key() != "model" && !terse) return refuse(member_not_allowed, member.key());
  }
  return requested_model_name(*body);
}

GatewayResult<ValidatedChat> validate_chat_request(Json body, const ModelInfo& model,
                                                   std::uint64_t max_num_ctx) {
  // An own copy of the name, so it stays valid when `body` is moved into the result.
  auto name = requested_model_name(body);
  if (!name) return fail(name);
  if (const auto check = check_chat_members(body, model, max_num_ctx); !check) return fail(check);

  JsonObject& members = body.get_object();
  // Replaced in place when present; when absent, nothing is added and Ollama's own default
  // applies.
  if (Json* keep_alive = members.if_contains("keep_alive")) {
    const auto seconds = parse_keep_alive(*keep_alive);
    if (!seconds) return refuse("„keep_alive“ ist ungültig.");
    *keep_alive = *seconds;
  }
  std::optional<ChatPriority> priority;
  if (const Json* word = members.if_contains("brisal_priority")) {
    priority = parse_enum<ChatPriority>(json_text(word).value_or(""));
    if (!priority) return refuse("„brisal_priority“ muss background oder interactive sein.");
    // Ollama is not sent this member; the priority travels beside the body instead. `stable_erase`
    // keeps the order of the others, and `word` must not be used after it.
    members.stable_erase("brisal_priority");
  }
  // Read before `body` is moved away. A missing `stream` means true, as it does for Ollama.
  const bool stream = json_bool(json_member(body, "stream")).value_or(true);
  return ValidatedChat{std::move(*name), std::move(body), stream, priority};
}

}  // namespace brisal_connector_core
