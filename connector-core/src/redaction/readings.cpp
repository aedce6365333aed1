#include "redaction/readings.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::int32_t escape = 0x1B;
constexpr std::int32_t control_sequence_introducer = 0x9B;

/// What follows ESC to begin a control string: an operating system command, a device control
/// string, a start of string, a privacy message, an application program command.
constexpr std::string_view string_introducers = "]PX^_";

constexpr bool is_between(char c, char first, char last) { return c >= first && c <= last; }

/// Where the run of bytes from `first` to `last` that begins at `at` ends.
std::size_t end_of_run(std::string_view text, std::size_t at, char first, char last) {
  while (at < text.size() && is_between(text[at], first, last)) ++at;
  return at;
}

/// The end of the parameters, intermediate bytes and final character that begin at `at`, after
/// ESC "[" or U+009B, and whether the final character is there.
std::pair<std::size_t, bool> end_of_control_sequence(std::string_view text, std::size_t at) {
  const std::size_t final = end_of_run(text, end_of_run(text, at, '0', '?'), ' ', '/');
  const bool complete = final < text.size() && is_between(text[final], '@', '~');
  return {complete ? final + 1 : final, complete};
}

}  // namespace

std::size_t ControlCharReader::find_next(NextFound& found, std::string_view what,
                                         std::size_t from) const {
  if (!found.searched || (found.at != std::string_view::npos && found.at < from)) {
    found = {true, text_.find(what, from)};
  }
  return found.at;
}

/// The end of the string whose text begins at `at`: after ESC "\", or also after BEL where the
/// string is an operating system command.
std::optional<std::size_t> ControlCharReader::end_of_string(std::size_t at, bool bell_ends_it) {
  const std::size_t terminator = find_next(terminator_, "\x1B\\", at);
  const std::size_t bell = bell_ends_it ? find_next(bell_, "\a", at) : std::string_view::npos;
  if (bell < terminator) return bell + 1;
  if (terminator != std::string_view::npos) return terminator + 2;
  return std::nullopt;
}

/// The end of the escape sequence whose ESC stands at `at`, as a terminal reads it, where the text
/// holds all of it: a control sequence up to its final character, a control string up to its
/// terminator, or a sequence of intermediate bytes and one final character. One that is cut short
/// is its ESC alone.
std::size_t ControlCharReader::end_of_escape_sequence(std::size_t at) {
  const std::size_t alone = at + 1;
  if (alone == text_.size()) return alone;
  if (text_[alone] == '[') {
    const auto [end, complete] = end_of_control_sequence(text_, alone + 1);
    return complete ? end : alone;
  }
  if (string_introducers.contains(text_[alone])) {
    return end_of_string(alone + 1, text_[alone] == ']').value_or(alone);
  }
  const std::size_t final = end_of_run(text_, alone, ' ', '/');
  return final < text_.size() && is_between(text_[final], '0', '~') ? final + 1 : alone;
}

/// The end of the control character at `at`, with what the reading takes after it.
std::size_t ControlCharReader::end_of_control(std::size_t at) {
  std::string_view rest = text_.substr(at);
  const TextChar control = take_char(rest);
  const std::size_t alone = at + control.bytes.size();
  const bool bracket = control.code == escape && rest.starts_with('[');
  if (escape_sequence_ == EscapeSequence::Widest) {
    const bool introduces = bracket || control.code == control_sequence_introducer;
    return introduces ? end_of_control_sequence(text_, alone + (bracket ? 1 : 0)).first : alone;
  }
  if (control.code != escape || escape_sequence_ == EscapeSequence::FirstChar) return alone;
  const std::size_t end = end_of_escape_sequence(at);
  if (end == alone) return alone;
  const bool string = string_introducers.contains(rest.front());
  // After ESC, "!" to "/" are intermediate bytes, which wait for a final character; "7" and "8"
  // save and restore the cursor, and "=" and ">" set the keypad's mode. A blank after a stray ESC
  // begins the next word.
  const std::string_view intermediates = text_.substr(alone, end - 1 - alone);
  const bool two_chars = std::string_view("78=>").contains(rest.front()) ||
                         (!intermediates.empty() && !intermediates.contains(' '));
  switch (escape_sequence_) {
    case EscapeSequence::Whole: return bracket || string || two_chars ? end : alone;
    case EscapeSequence::WithoutFinal: return string ? alone : end - 1;
    default: return end;
  }
}

std::optional<TextPiece> ControlCharReader::next() {
  if (control_) return std::exchange(control_, std::nullopt);
  const std::size_t run = at_;
  while (at_ < text_.size()) {
    // An ASCII byte is a character of its own, and most of a text is ASCII.
    constexpr unsigned char first_beyond_ascii = 0x80;
    constexpr unsigned char delete_char = 0x7F;
    const auto byte = static_cast<unsigned char>(text_[at_]);
    if (byte < first_beyond_ascii) {
      if (byte >= ' ' && byte != delete_char) {
        ++at_;
        continue;
      }
    } else if (std::string_view rest = text_.substr(at_); !take_char(rest).is_control()) {
      at_ = text_.size() - rest.size();
      continue;
    }
    const std::size_t first = at_;
    at_ = end_of_control(first);
    const TextPiece control{text_.substr(first, at_ - first), true};
    if (run == first) return control;
    control_ = control;
    return TextPiece{text_.substr(run, first - run)};
  }
  if (run < at_) return TextPiece{text_.substr(run, at_ - run)};
  return std::nullopt;
}

std::string printable_line(std::string_view text) {
  std::string kept;
  bool parted = false;
  bool after_blank = true;
  ControlCharReader reader(text, EscapeSequence::Whole);
  while (const auto next_piece = reader.next()) {
    const TextPiece& piece = *next_piece;
    if (piece.is_control) {
      std::string_view control = piece.bytes;
      parted = parted || take_char(control).is_word_separator();
      continue;
    }
    for (std::string_view rest = piece.bytes; !rest.empty();) {
      const TextChar next = take_char(rest);
      if (next.is_line_break()) parted = true;
      if (next.is_line_break() || next.is_direction_control()) continue;
      if (parted && !after_blank && !next.is_white_space()) kept += ' ';
      kept += next.bytes;
      parted = false;
      after_blank = next.is_white_space();
    }
  }
  return kept;
}

TextReading read_without_controls(std::string_view text, ControlCharReader pieces,
                                  ControlCharsAs controls, FormatCharsAs formats) {
  TextReading reading;
  reading.text.reserve(text.size());
  reading.origins.reserve(text.size());
  const auto keep = [&](std::size_t first, std::size_t last) {
    reading.text += text.substr(first, last - first);
    for (std::size_t at = first; at < last; ++at) reading.origins.push_back(at);
  };
  while (const auto piece = pieces.next()) {
    const auto first = static_cast<std::size_t>(piece->bytes.data() - text.data());
    const std::size_t last = first + piece->bytes.size();
    if (piece->is_control) {
      if (controls == ControlCharsAs::Blanks) {
        reading.text += ' ';
        reading.origins.push_back(first);
      }
    } else if (formats == FormatCharsAs::Kept) {
      reading.text += piece->bytes;
      for (std::size_t at = first; at < last; ++at) reading.origins.push_back(at);
    } else {
      std::size_t kept = first;
      const std::string_view run = text.substr(0, last);
      for (std::size_t at = find_format_char(run, first); at != std::string_view::npos;
           at = find_format_char(run, kept)) {
        keep(kept, at);
        std::string_view rest = text.substr(at);
        kept = at + take_char(rest).bytes.size();
      }
      keep(kept, last);
    }
  }
  return reading;
}

TextWithoutFormatChars without_format_chars(std::string_view text) {
  TextWithoutFormatChars reading;
  reading.text.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = find_format_char(text, 0); at != std::string_view::npos;
       at = find_format_char(text, copied)) {
    reading.text += text.substr(copied, at - copied);
    std::string_view rest = text.substr(at);
    copied = at + take_char(rest).bytes.size();
    reading.dropped.emplace_back(reading.text.size(), copied - reading.text.size());
  }
  reading.text += text.substr(copied);
  return reading;
}

std::size_t TextWithoutFormatChars::origin(std::size_t at) const {
  const auto after =
      std::ranges::upper_bound(dropped, at, {}, [](const auto& drop) { return drop.first; });
  return after == dropped.begin() ? at : at + std::prev(after)->second;
}

bool cut_alike(std::string_view text, EscapeSequence left, EscapeSequence right) {
  ControlCharReader left_reader(text, left);
  ControlCharReader right_reader(text, right);
  for (;;) {
    const auto left_piece = left_reader.next();
    const auto right_piece = right_reader.next();
    if (left_piece != right_piece) return false;
    if (!left_piece) return true;
  }
}

void for_each_view(std::string_view text, std::span<const EscapeSequence> readings,
                   FormatCharsAs formats, const std::function<void(const TextView&)>& look) {
  if (!has_control_chars(text)) {
    if (formats == FormatCharsAs::Nothing && has_format_chars(text)) {
      const TextWithoutFormatChars reading = without_format_chars(text);
      look({reading.text, [&](std::size_t at) { return reading.origin(at); }});
    } else {
      look({text, [](std::size_t at) { return at; }});
    }
    return;
  }
  std::vector<EscapeSequence> taken;
  for (const EscapeSequence escapes : readings) {
    if (std::ranges::any_of(
            taken, [&](EscapeSequence before) { return cut_alike(text, before, escapes); })) {
      continue;
    }
    for (const ControlCharsAs controls : {ControlCharsAs::Blanks, ControlCharsAs::Nothing}) {
      const TextReading reading =
          read_without_controls(text, ControlCharReader(text, escapes), controls, formats);
      look({reading.text, [&](std::size_t at) { return reading.origins[at]; }});
    }
    taken.push_back(escapes);
  }
}

bool stands_apart(std::string_view text, TextSpan span) {
  // A combining mark sits on the character before it, which is what a screen shows there.
  std::optional<TextChar> previous;
  for (std::size_t end = span.first; end > 0 && (!previous || previous->is_combining_mark());) {
    std::size_t before = end;
    // Back over the continuation bytes of the character that ends there.
    constexpr unsigned char continuation_mask = 0xC0;
    constexpr unsigned char continuation = 0x80;
    constexpr std::size_t max_char_bytes = 4;
    while (before > 0 && end - before < max_char_bytes &&
           (static_cast<unsigned char>(text[before - 1]) & continuation_mask) == continuation) {
      --before;
    }
    if (before > 0) --before;
    std::string_view last_char = text.substr(before, end - before);
    previous = take_char(last_char);
    end = before;
  }
  std::string_view next = text.substr(span.last);
  const bool base_apart =
      !previous || previous->is_combining_mark() || !previous->is_part_of_word();
  return base_apart && (next.empty() || !take_char(next).is_part_of_word());
}

std::vector<TextSpan> merge_overlapping(std::vector<TextSpan> spans) {
  std::ranges::sort(spans, {}, &TextSpan::first);
  std::vector<TextSpan> merged;
  for (const TextSpan& span : spans) {
    if (!merged.empty() && span.first < merged.back().last) {
      merged.back().last = std::max(merged.back().last, span.last);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

std::vector<TextSpan> widen_to_controls(std::vector<TextSpan> spans, std::string_view text,
                                        ControlCharReader pieces) {
  struct End {
    std::size_t at;
    TextSpan* span;
    bool is_first;
  };
  // Only the pieces at a span's ends can widen it, since the control characters are apart.
  std::vector<End> ends;
  for (TextSpan& span : spans) {
    ends.push_back({span.first, &span, true});
    ends.push_back({span.last - 1, &span, false});
  }
  std::ranges::sort(ends, {}, &End::at);
  const auto offset_of = [&](const TextPiece& piece) {
    return static_cast<std::size_t>(piece.bytes.data() - text.data());
  };
  auto piece = pieces.next();
  for (const End& end : ends) {
    while (piece && offset_of(*piece) + piece->bytes.size() <= end.at) piece = pieces.next();
    if (!piece || !piece->is_control) continue;
    const std::size_t first = offset_of(*piece);
    if (end.is_first) {
      end.span->first = first;
    } else {
      end.span->last = std::max(end.span->last, first + piece->bytes.size());
    }
  }
  return merge_overlapping(std::move(spans));
}

std::vector<TextSpan> find_around_blanked(
    std::string_view text, std::vector<TextSpan> found,
    const std::function<std::vector<TextSpan>(std::string_view)>& find) {
  if (found.empty()) return found;
  // What is left of an escape sequence that a span touches would read as text, here as where the
  // text is written out.
  const bool controls = has_control_chars(text);
  const auto settled = [&](std::vector<TextSpan> spans) {
    return controls ? widen_to_controls(std::move(spans), text,
                                        ControlCharReader(text, EscapeSequence::Whole))
                    : merge_overlapping(std::move(spans));
  };
  found = settled(std::move(found));
  while (!found.empty()) {
    std::string blanked;
    std::vector<std::size_t> origins;
    blanked.reserve(text.size());
    origins.reserve(text.size());
    std::size_t copied = 0;
    const auto keep = [&](std::size_t until) {
      blanked.append(text.substr(copied, until - copied));
      const std::size_t kept = origins.size();
      origins.resize(kept + until - copied);
      std::iota(origins.begin() + static_cast<std::ptrdiff_t>(kept), origins.end(), copied);
      copied = until;
    };
    for (const TextSpan& span : found) {
      keep(span.first);
      blanked += '\0';
      origins.push_back(span.first);
      copied = span.last;
    }
    keep(text.size());
    std::vector<TextSpan> more = found;
    for (const TextSpan& span : find(blanked)) {
      more.push_back({origins[span.first], origins[span.last - 1] + 1});
    }
    more = settled(std::move(more));
    if (more == found) break;
    found = std::move(more);
  }
  return found;
}

}  // namespace brisal_connector_core
