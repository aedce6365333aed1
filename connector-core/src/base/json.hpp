// The one JSON reader and writer. Objects keep their order; remove members with `stable_erase`.
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/secret.hpp"

namespace brisal_connector_core {

/// Copy one with parentheses or `=`: braces around a single value make an array of it.
using Json = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

inline constexpr std::size_t max_json_depth = 127;

/// Reads one value with nothing but white space around it. Of a repeated key the last value holds.
[[nodiscard]] std::optional<Json> parse_json(std::string_view text);
/// As `parse_json`, into memory of its own that is wiped once the last value in it is gone. What a
/// value frees meanwhile stays taken until then, so such a value serves the work at hand. Copy and
/// move construction keep a value in such memory; assignment to an existing value does not.
[[nodiscard]] std::optional<Json> parse_secret_json(std::string_view text);
/// Memory that is wiped on release, for values that are built by hand.
[[nodiscard]] boost::json::storage_ptr secret_json_storage();

/// Parses many small texts in turn, without allocating for each.
class JsonLineParser {
 public:
  JsonLineParser();
  ~JsonLineParser();

  /// Null for invalid JSON. The value lives until the next call.
  [[nodiscard]] Json* parse(std::string_view text);

 private:
  struct Arena;
  std::unique_ptr<Arena> arena_;
};

enum class JsonStyle { Compact, Pretty };

/// A floating-point number takes its shortest exact form, and keeps ".0" when it is whole.
[[nodiscard]] std::string write_json(const Json& value, JsonStyle style = JsonStyle::Compact);
/// Appends `value` as a JSON string, as `write_json` writes it.
void append_json_text(std::string& text, std::string_view value);
/// Room for `expected_size` characters is made at first, so that a long text is not moved, and
/// wiped behind, each time it outgrows its memory.
[[nodiscard]] SecretText write_secret_json(const Json& value, std::size_t expected_size = 0);

// Typed access. Each takes the null pointer of a failed look-up, so they chain:
// `json_text(json_member(json_member(line, "message"), "content"))`.

[[nodiscard]] const Json* json_member(const Json* value, std::string_view key);
[[nodiscard]] inline const Json* json_member(const Json& value, std::string_view key) {
  return json_member(&value, key);
}
[[nodiscard]] const Json* json_element(const Json* value, std::size_t index);
[[nodiscard]] const JsonObject* json_object(const Json* value);
[[nodiscard]] const JsonArray* json_array(const Json* value);
[[nodiscard]] std::optional<std::string_view> json_text(const Json* value);
[[nodiscard]] std::optional<bool> json_bool(const Json* value);
/// An integer is a number written without fraction and exponent.
[[nodiscard]] std::optional<std::uint64_t> json_unsigned(const Json* value);
[[nodiscard]] std::optional<double> json_number(const Json* value);

namespace detail {

/// A byte that no valid key holds. An extra member named by it and a key marks a repeat of that
/// key.
inline constexpr char repeat_mark = '\xff';

/// As `parse_secret_json`, with repeated keys marked, for the record reader to judge.
[[nodiscard]] std::optional<Json> parse_marking_repeats(std::string_view text);
void remove_repeat_marks(Json& value);

}  // namespace detail

}  // namespace brisal_connector_core
