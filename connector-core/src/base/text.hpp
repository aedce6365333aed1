// UTF-8 text: checking, trimming, cutting and comparing. A "character" is a Unicode scalar value.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisal_connector_core {

[[nodiscard]] constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }
[[nodiscard]] constexpr bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
[[nodiscard]] constexpr bool is_ascii_alphanumeric(char c) {
  return is_ascii_digit(c) || is_ascii_lower(c) || is_ascii_upper(c);
}
/// From the blank to the tilde.
[[nodiscard]] constexpr bool is_printable_ascii(char c) { return c >= ' ' && c <= '~'; }
[[nodiscard]] constexpr char ascii_lower(char c) {
  return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] std::string ascii_lower(std::string_view text);
[[nodiscard]] std::string ascii_upper(std::string_view text);
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view left, std::string_view right);
[[nodiscard]] std::string unicode_lower(std::string_view text);

/// One character of a text, or one byte that begins no valid sequence, whose code is then -1.
struct TextChar {
  std::int32_t code;
  std::string_view bytes;

  [[nodiscard]] bool is_valid() const { return code >= 0; }
  [[nodiscard]] bool is_control() const {
    return (code >= 0 && code < 0x20) || (code >= 0x7F && code <= 0x9F);
  }
  [[nodiscard]] bool is_direction_control() const {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
  }
  /// The line and paragraph separators, which are no control characters but break a line all the
  /// same.
  [[nodiscard]] bool is_line_break() const { return code == 0x2028 || code == 0x2029; }
  /// A control character that stands between two words as a blank does: white space, the
  /// separators of files, groups, records and units, and U+009B, which is what "›" becomes when
  /// text in windows-1252 is read as Latin-1. Others, and escape sequences, part no words.
  [[nodiscard]] bool is_word_separator() const {
    return is_white_space() || (code >= 0x1C && code <= 0x1F) || code == 0x9B;
  }
  /// A letter, a digit or a mark that combines with the character before it.
  [[nodiscard]] bool is_part_of_word() const;
  /// A mark that combines with the character before it.
  [[nodiscard]] bool is_combining_mark() const;
  /// A format character, such as a zero-width space or joiner, a soft hyphen or a direction mark,
  /// which a screen does not show.
  [[nodiscard]] bool is_format_char() const;
  [[nodiscard]] bool is_white_space() const;
};

/// Takes the first character off the text.
TextChar take_char(std::string_view& text);
/// Where the first format character at or after `from` begins, or `npos`.
[[nodiscard]] std::size_t find_format_char(std::string_view text, std::size_t from);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
/// Puts U+FFFD in place of every invalid sequence.
[[nodiscard]] std::string repair_utf8(std::string_view bytes);

/// Removes Unicode white space from both ends.
[[nodiscard]] std::string_view trim(std::string_view text);
/// Removes blanks, tabs, line feeds, form feeds and carriage returns from both ends.
[[nodiscard]] std::string_view trim_ascii(std::string_view text);

[[nodiscard]] std::size_t count_chars(std::string_view text);
[[nodiscard]] std::string_view first_chars(std::string_view text, std::size_t count);

/// Control characters are U+0000 to U+001F and U+007F to U+009F.
[[nodiscard]] bool has_control_chars(std::string_view text);
/// Format characters are Unicode's: zero-width spaces and joiners, the soft hyphen, direction
/// marks and the like, which a screen does not show.
[[nodiscard]] bool has_format_chars(std::string_view text);
/// Drops the control characters and keeps the first `max_chars` of the rest.
[[nodiscard]] std::string strip_control_chars(std::string_view text,
                                              std::size_t max_chars = SIZE_MAX);
/// Also drops the direction controls, U+202A to U+202E and U+2066 to U+2069, which reorder the
/// text after them on screen, so that a name would read otherwise than it is written.
[[nodiscard]] std::string strip_control_and_direction_chars(std::string_view text,
                                                            std::size_t max_chars = SIZE_MAX);

/// Keeps empty pieces, so the result is never empty.
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, char separator);

/// Reads the whole text as a decimal number that fits `Integer`.
template <std::integral Integer>
[[nodiscard]] std::optional<Integer> parse_integer(std::string_view text) {
  Integer number{};
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [stop, error] = std::from_chars(first, last, number);
  if (error != std::errc() || stop != last) return std::nullopt;
  return number;
}

}  // namespace brisal_connector_core
