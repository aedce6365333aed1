/*
 * Matches a JSON object by key or an array by position against a type-erased member table, filling
 * the record as it goes, then checks that the required members were seen. A refusal can leave the
 * record partly filled.
 */
#include "base/record.hpp"

#include <bitset>

namespace brisal_connector_core::detail {
namespace {

using Members = std::span<const RecordMember>;
using Present = std::bitset<64>;

std::optional<Present> read_object(const JsonObject& object, Members members, bool closed,
                                   void* record) {
  Present present;
  for (const auto& entry : object) {
    const bool repeated = entry.key().starts_with(repeat_mark);
    // Without its mark, a repeated key still finds its member and is refused below; a repeated
    // unknown key is skipped unless the record is closed.
    const std::string_view key = entry.key().substr(repeated ? 1 : 0);
    const auto member = std::ranges::find(members, key, &RecordMember::key);
    if (member == members.end()) {
      if (closed) return std::nullopt;
      continue;
    }
    if (repeated || !member->read(entry.value(), record)) return std::nullopt;
    present.set(member - members.begin());
  }
  return present;
}

std::optional<Present> read_array(const JsonArray& values, Members members, void* record) {
  // A shorter array passes here: for ErrorBody, ["x"] sets only bit 0, which suffices because the
  // other two members are not required.
  if (values.size() > members.size()) return std::nullopt;
  Present present;
  for (std::size_t index = 0; index < values.size(); ++index) {
    if (!members[index].read(values[index], record)) return std::nullopt;
    present.set(index);
  }
  return present;
}

}  // namespace

bool read_record(const Json& json, Members members, bool closed, void* record) {
  std::optional<Present> present;
  if (json.is_object()) present = read_object(json.get_object(), members, closed, record);
  if (json.is_array()) present = read_array(json.get_array(), members, record);
  // Also reached with a text, number or null, which neither branch reads.
  if (!present) return false;
  for (std::size_t index = 0; index < members.size(); ++index) {
    if (members[index].required && !present->test(index)) return false;
  }
  return true;
}

// The view points into `json`, which must outlive it; {"Busy": null} gives "Busy".
std::optional<std::string_view> enumerator_word(const Json& json) {
  const JsonObject* object = json.if_object();
  if (object && object->size() == 1 && object->begin()->value().is_null()) {
    return object->begin()->key();
  }
  return json_text(&json);
}

}  // namespace brisal_connector_core::detail
