/*
 * Reads an image command from JSON. The codec for the action takes the operation's name out first,
 * from the member `op` of an object or the front of an array, and hands the remaining fields to
 * the codec of the matching type.
 */
#include "image_jobs/service/command.hpp"

namespace brisal_connector_core {
namespace {

/// Takes the name of the operation out of an action, which leaves that operation's fields.
std::optional<std::string> take_op(Json& action) {
  std::optional<std::string> op;
  if (JsonObject* members = action.if_object()) {
    op = json_text(members->if_contains("op"));
    members->stable_erase("op");
  } else if (JsonArray* items = action.if_array(); items && !items->empty()) {
    op = json_text(&items->front());
    items->erase(items->begin());
  }
  return op;
}

}  // namespace

template <class... Actions>
  requires std::same_as<std::variant<Actions...>, ImageAction>
struct JsonCodec<std::variant<Actions...>> {
  static bool read(Json fields, ImageAction& action) {
    const auto op = take_op(fields);
    // Tries the types in order and stops at the first success. Only a type whose name matches is
    // constructed and read; an unknown or missing name makes the whole read fail.
    return ((op == Actions::op && JsonCodec<Actions>::read(fields, action.emplace<Actions>())) ||
            ...);
  }
};

ImageResult<ImageCommand> parse_image_command(std::string_view body) {
  auto command = decode_json<ImageCommand>(body);
  if (!command) return fail(ImageErrorCode::InputInvalid);
  return std::move(*command);
}

}  // namespace brisal_connector_core
