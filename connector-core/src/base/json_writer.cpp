// Some of what this writes is hashed and compared with a peer's, so every byte of it is fixed.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/json.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

using NumberBuffer = std::array<char, 32>;

std::string_view digits_of(NumberBuffer& buffer, auto... number_and_format) {
  return {buffer.begin(), std::to_chars(buffer.begin(), buffer.end(), number_and_format...).ptr};
}

std::string format_double(double number) {
  if (!std::isfinite(number)) return "null";
  NumberBuffer buffer;
  const std::string_view scientific = digits_of(buffer, number, std::chars_format::scientific);
  const std::string_view mantissa = scientific.substr(0, scientific.find('e'));
  std::string_view exponent_text = scientific.substr(mantissa.size() + 1);
  if (exponent_text.starts_with('+')) exponent_text.remove_prefix(1);
  const int exponent = parse_integer<int>(exponent_text).value_or(0);
  if (exponent < -5 || exponent > 15) return std::string(mantissa) + 'e' + std::to_string(exponent);

  const std::string fixed(digits_of(buffer, number, std::chars_format::fixed));
  return fixed.contains('.') ? fixed : fixed + ".0";
}

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

/// Where the first character that a string must escape is, or its end. A prompt is long and has
/// few of them, so eight characters are looked at a time, and only a group that may hold one is
/// looked at character by character.
const char* find_special(const char* next, const char* const end) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t high_bits = 0x8080808080808080;
  // Exactly when one of the eight characters is below `limit`, which is at most 128.
  const auto has_below = [](std::uint64_t group, std::uint64_t limit) {
    return ((group - ones * limit) & ~group & high_bits) != 0;
  };
  for (; end - next >= 8; next += 8) {
    std::uint64_t group = 0;
    std::memcpy(&group, next, sizeof group);
    if (has_below(group, 0x20) || has_below(group ^ (ones * '"'), 1) ||
        has_below(group ^ (ones * '\\'), 1)) {
      break;
    }
  }
  return std::find_if(next, end, needs_escape);
}

void append_escaped(auto& text, char special) {
  constexpr std::string_view has_short_form = "\"\\\b\t\n\f\r";
  constexpr std::string_view short_form = "\"\\btnfr";
  constexpr std::string_view hex = "0123456789abcdef";
  text.append(std::string_view("\\"));
  if (const auto at = has_short_form.find(special); at != std::string_view::npos) {
    text.append(short_form.substr(at, 1));
    return;
  }
  text.append(std::string_view("u00"));
  text.append(hex.substr(special / 16, 1));
  text.append(hex.substr(special % 16, 1));
}

void append_quoted(auto& text, std::string_view value) {
  constexpr std::string_view quote = "\"";
  text.append(quote);
  const char* const end = value.data() + value.size();
  for (const char* next = value.data(); next != end;) {
    const char* const special = find_special(next, end);
    text.append(std::string_view(next, special));
    if (special == end) break;
    append_escaped(text, *special);
    next = special + 1;
  }
  text.append(quote);
}

/// Grown from nothing, a text of a kilobyte would have moved seven times.
constexpr std::size_t first_capacity = 512;

template <class Text>
class Writer {
 public:
  explicit Writer(JsonStyle style) : pretty_(style == JsonStyle::Pretty) {}

  Text finish(const Json& root, std::size_t expected_size = 0) && {
    text_.reserve(std::max(first_capacity, expected_size));
    value(root);
    return std::move(text_);
  }

 private:
  void value(const Json& json) {
    using enum boost::json::kind;
    NumberBuffer buffer;
    switch (json.kind()) {
      case null: return put("null");
      case bool_: return put(json.get_bool() ? "true" : "false");
      case int64: return put(digits_of(buffer, json.get_int64()));
      case uint64: return put(digits_of(buffer, json.get_uint64()));
      case double_: return put(format_double(json.get_double()));
      case string: return quoted(json.get_string());
      case array: return container("[", json.get_array(), "]");
      case object: return container("{", json.get_object(), "}");
    }
  }

  void value(const boost::json::key_value_pair& member) {
    quoted(member.key());
    put(pretty_ ? ": " : ":");
    value(member.value());
  }

  void container(std::string_view opening, const auto& items, std::string_view closing) {
    put(opening);
    ++depth_;
    for (std::string_view separator; const auto& item : items) {
      put(std::exchange(separator, ","));
      new_line();
      value(item);
    }
    --depth_;
    if (!items.empty()) new_line();
    put(closing);
  }

  void quoted(std::string_view text) { append_quoted(text_, text); }

  void new_line() {
    if (!pretty_) return;
    put("\n");
    for (std::size_t level = 0; level < depth_; ++level) put("  ");
  }

  void put(std::string_view piece) { text_.append(piece); }

  Text text_;
  bool pretty_;
  std::size_t depth_ = 0;
};

}  // namespace

std::string write_json(const Json& value, JsonStyle style) {
  return Writer<std::string>(style).finish(value);
}

void append_json_text(std::string& text, std::string_view value) { append_quoted(text, value); }

SecretText write_secret_json(const Json& value, std::size_t expected_size) {
  return Writer<SecretText>(JsonStyle::Compact).finish(value, expected_size);
}

}  // namespace brisal_connector_core
