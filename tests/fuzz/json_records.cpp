// Every reader of JSON agrees on a text, and what was read survives being written and read again.
#include "config/config.hpp"
#include "e2e/auth_record.hpp"
#include "fuzz/target.hpp"
#include "ollama/model_info.hpp"
#include "site/wordpress.hpp"

namespace brisal_connector_core {
namespace {

void try_value(const Json& value) {
  const std::string text = write_json(value);
  require(!text.contains('\n'));
  require(parse_json(text) == value);
  require(write_json(parse_json(write_json(value, JsonStyle::Pretty)).value()) == text);
}

template <class T>
void try_record(std::string_view input, const std::optional<Json>& value) {
  const auto record = decode_json<T>(input);
  if (!record) return;
  const std::string text = encode_json(*record);
  require(from_json<T>(value.value()));
  require(encode_json(decode_json<T>(text).value()) == text);
}

}  // namespace

void try_input(std::string_view input) {
  static JsonLineParser line_parser;
  const auto value = parse_json(input);
  const Json* line = line_parser.parse(input);
  require(line ? value == *line : !value);
  require(parse_secret_json(input) == value);
  require(decode_json<Json>(input) == value);
  if (value) try_value(*value);

  try_record<Config>(input, value);
  try_record<GatewayAuthRecord>(input, value);
  try_record<HeartbeatResponse>(input, value);
  try_record<TagsResponse>(input, value);
  try_record<ShowResponse>(input, value);
  if (const auto shown = decode_json<ShowResponse>(input)) {
    require(build_model_info({}, *shown).context_length <= max_context_length);
  }
}

}  // namespace brisal_connector_core
