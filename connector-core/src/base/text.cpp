/*
 * Reads UTF-8 one character at a time through `take_char`, on which the tests, counts, cuts and
 * conversions beyond ASCII are built. A byte that begins no valid sequence comes out as an item of
 * its own with code -1, so loops over damaged text still advance and each caller decides whether
 * to keep, count or replace it. Functions that return views point into the caller's text, which
 * must outlive them; those that return strings own their result.
 */
#include "base/text.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "base/bytes.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view replacement_character = "\uFFFD";

/// Every byte below it is an ASCII character of its own.
constexpr unsigned char first_beyond_ascii = 0x80;

bool is_ascii(char c) { return static_cast<unsigned char>(c) < first_beyond_ascii; }

bool any_char(std::string_view text, auto test) {
  while (!text.empty()) {
    if (std::invoke(test, take_char(text))) return true;
  }
  return false;
}

/// Keeps the first `max_chars` characters that pass the test.
std::string keep_chars(std::string_view text, std::size_t max_chars, auto test) {
  std::string kept;
  while (max_chars > 0 && !text.empty()) {
    const TextChar next = take_char(text);
    // A dropped character does not use up the limit: with a limit of 2, a control character
    // followed by "abc" gives "ab".
    if (!std::invoke(test, next)) continue;
    kept += next.bytes;
    --max_chars;
  }
  return kept;
}

}  // namespace

bool TextChar::is_part_of_word() const {
  const auto category = utf8proc_category(code);
  // The library numbers its categories so that letters, marks and numbers follow one another,
  // which lets one range cover all three.
  return is_valid() && category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_NO;
}

bool TextChar::is_combining_mark() const {
  const auto category = utf8proc_category(code);
  // The range holds the non-spacing, spacing and enclosing marks.
  return is_valid() && category >= UTF8PROC_CATEGORY_MN && category <= UTF8PROC_CATEGORY_ME;
}

bool TextChar::is_format_char() const {
  return is_valid() && utf8proc_category(code) == UTF8PROC_CATEGORY_CF;
}

bool TextChar::is_white_space() const {
  // These lie outside the two ranges below. The second range stops at U+200A, so the zero-width
  // space U+200B is a format character and not white space.
  constexpr std::array singles{0x20, 0x85, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  return (code >= 0x09 && code <= 0x0D) || (code >= 0x2000 && code <= 0x200A) ||
         std::ranges::find(singles, code) != singles.end();
}

// Loops test for an empty text first, since taking from one gives code -1 with no bytes and
// removes nothing.
TextChar take_char(std::string_view& text) {
  utf8proc_int32_t code = -1;
  const auto size = utf8proc_iterate(ByteView(text).data(), std::ssize(text), &code);
  // A failed decode gives a size of zero or less, which is raised to 1 so that one byte is taken.
  // The bytes E2 82, a three-byte character cut short, thus come out as two invalid items.
  const TextChar taken{size > 0 ? code : -1, text.substr(0, std::max<utf8proc_ssize_t>(size, 1))};
  text.remove_prefix(taken.bytes.size());
  return taken;
}

// Offsets are in bytes, and a start at or past the end gives `npos`.
std::size_t find_format_char(std::string_view text, std::size_t from) {
  // Every one is beyond ASCII, whose bytes are passed over as they are.
  while (from < text.size()) {
    if (is_ascii(text[from])) {
      ++from;
      continue;
    }
    std::string_view rest = text.substr(from);
    const TextChar next = take_char(rest);
    if (next.is_format_char()) return from;
    from += next.bytes.size();
  }
  return std::string_view::npos;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  // Bytes beyond ASCII are left alone, so multi-byte characters stay whole.
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

std::string ascii_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (is_ascii_lower(c)) c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Letters beyond ASCII must match byte for byte: "É" and "é" differ here.
bool equals_ignoring_ascii_case(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right,
                            [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

// Each character is mapped without regard to its neighbours, and invalid bytes are copied. The
// length may change, as U+0130 grows from two bytes to three, so offsets in the result do not fit
// the original.
std::string unicode_lower(std::string_view text) {
  // The only letter whose lower case is two characters wherever it stands.
  constexpr utf8proc_int32_t dotted_capital_i = 0x130;
  std::string lower;
  while (!text.empty()) {
    const TextChar next = take_char(text);
    if (!next.is_valid()) {
      lower += next.bytes;
    } else if (next.code == dotted_capital_i) {
      lower += "i\u0307";
    } else {
      std::array<utf8proc_uint8_t, 4> bytes{};
      const auto size = utf8proc_encode_char(utf8proc_tolower(next.code), bytes.data());
      lower += ByteView(bytes).text().substr(0, size);
    }
  }
  return lower;
}

bool is_valid_utf8(std::string_view bytes) {
  // Most texts are ASCII, which needs no decoding.
  bytes.remove_prefix(
      static_cast<std::size_t>(std::ranges::find_if_not(bytes, is_ascii) - bytes.begin()));
  return !any_char(bytes, [](const TextChar& next) { return !next.is_valid(); });
}

std::string repair_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string text;
  while (!bytes.empty()) {
    const TextChar next = take_char(bytes);
    // Each invalid byte gets its own replacement, so a character that lost its last byte of three
    // leaves two.
    text += next.is_valid() ? next.bytes : replacement_character;
  }
  return text;
}

std::string_view trim(std::string_view text) {
  const char* first = nullptr;
  const char* last = nullptr;
  while (!text.empty()) {
    const TextChar next = take_char(text);
    if (next.is_white_space()) continue;
    if (first == nullptr) first = next.bytes.data();
    // What is left begins right after the character just taken, so this is the end of the trimmed
    // text so far. For " a b " it moves to offset 2, then 4, and the inner blank is kept.
    last = text.data();
  }
  // A text of white space alone has been used up by now, so the view returned is empty.
  return first == nullptr ? text : std::string_view(first, last);
}

std::string_view trim_ascii(std::string_view text) {
  constexpr std::string_view space = " \t\n\f\r";
  text.remove_prefix(std::min(text.find_first_not_of(space), text.size()));
  // If nothing but space was there, the search gives `npos`, and adding 1 wraps to a length of 0.
  return text.substr(0, text.find_last_not_of(space) + 1);
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (; !text.empty(); ++count) take_char(text);
  return count;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::string_view rest = text;
  for (; count > 0 && !rest.empty(); --count) take_char(rest);
  // The bytes not yet taken mark the cut: 2 characters of "né!" leave one byte of four, so the
  // first three are returned. A count beyond the text returns all of it.
  return text.substr(0, text.size() - rest.size());
}

bool has_control_chars(std::string_view text) {
  // Read byte by byte, as the redaction asks it of long texts again and again: a byte below the
  // blank or DEL is one, and U+0080 to U+009F are the only characters encoded as 0xC2 and a byte
  // below 0xA0, a pair that no other sequence, valid or not, holds.
  constexpr auto is_c1_second = [](unsigned char byte) { return byte >= 0x80 && byte < 0xA0; };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0085, encoded as C2 85, counts, while the no-break space, C2 A0, does not. A C2 at the
    // very end has no second byte to test.
    if (byte == 0xC2 && at + 1 < text.size() &&
        is_c1_second(static_cast<unsigned char>(text[at + 1]))) {
      return true;
    }
  }
  return false;
}

bool has_format_chars(std::string_view text) {
  return find_format_char(text, 0) != std::string_view::npos;
}

std::string strip_control_chars(std::string_view text, std::size_t max_chars) {
  // Invalid bytes have code -1, which is no control character, so they are kept and count towards
  // the limit.
  return keep_chars(text, max_chars, [](const TextChar& next) { return !next.is_control(); });
}

std::string strip_control_and_direction_chars(std::string_view text, std::size_t max_chars) {
  return keep_chars(text, max_chars, [](const TextChar& next) {
    return !next.is_control() && !next.is_direction_control();
  });
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // What follows the last separator is a piece even when empty: "a,,b" gives "a", "" and "b", and
  // "a," gives "a" and "".
  pieces.push_back(text);
  return pieces;
}

}  // namespace brisal_connector_core
