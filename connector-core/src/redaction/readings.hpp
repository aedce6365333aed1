// How the redaction reads a text: its control characters and escape sequences as one reader or
// another takes them, the text read without them, and the spans of what was found there; and a
// line read so, fit to be shown.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisal_connector_core {

/// How much of an escape sequence counts as one control character.
enum class EscapeSequence {
  /// As much as the text plainly holds: a control sequence (ESC "[", parameters, intermediate bytes
  /// and final character), a control string up to its terminator, or ESC with intermediate bytes
  /// other than blanks and a final character, where the text holds all of it; ESC "7", "8", "="
  /// and ">", which save and restore the cursor and set the keypad's mode; any other ESC alone,
  /// before a letter or a blank too, since the word after a stray one would be lost with it.
  /// U+009B is one control character alone, since it is also what "›" becomes when windows-1252
  /// text is read as Latin-1.
  Whole,
  /// As a terminal reads it: as `Whole`, and also ESC, any intermediate bytes and one final
  /// character as one, which a screen does not show.
  Terminal,
  /// Only its first character, after which the rest reads as text: where a sequence is cut short,
  /// the text after it may complete it with a token's first characters.
  FirstChar,
  /// As `Terminal`, but a complete ESC sequence without its final character, which reads as text;
  /// a control string is its ESC alone.
  WithoutFinal,
  /// As a reader that knows control sequences alone: U+009B and ESC "[" also take the parameters,
  /// intermediate bytes and final character after them, of which a cut text may lack any; any
  /// other ESC is alone.
  Widest,
};

struct TextPiece {
  std::string_view bytes;
  bool is_control = false;

  bool operator==(const TextPiece& other) const {
    return bytes.data() == other.bytes.data() && bytes.size() == other.bytes.size() &&
           is_control == other.is_control;
  }
};

/// Reads a text as its control characters and the runs of other text between them, one piece at a
/// time, so that a text dense with control characters costs no list of them.
class ControlCharReader {
 public:
  ControlCharReader(std::string_view text, EscapeSequence escape_sequence)
      : text_(text), escape_sequence_(escape_sequence) {}

  /// The next piece, or nothing once the whole text is read.
  [[nodiscard]] std::optional<TextPiece> next();

 private:
  /// Where a terminator of control strings stands next. Each search goes on from where the last
  /// one stopped, so a text full of strings that never end is still read once.
  struct NextFound {
    bool searched = false;
    std::size_t at = 0;
  };

  std::size_t find_next(NextFound& found, std::string_view what, std::size_t from) const;
  std::optional<std::size_t> end_of_string(std::size_t at, bool bell_ends_it);
  std::size_t end_of_escape_sequence(std::size_t at);
  std::size_t end_of_control(std::size_t at);

  std::string_view text_;
  EscapeSequence escape_sequence_;
  std::size_t at_ = 0;
  /// The control character that ended the run just given, to give next.
  std::optional<TextPiece> control_;
  NextFound terminator_;
  NextFound bell_;
};

/// One line fit to be shown: the text without its control characters, escape sequences as `Whole`
/// reads them, line and paragraph separators and direction controls, but where a line break or
/// another control character that separates words stood between two words, they stay apart by
/// one blank.
[[nodiscard]] std::string printable_line(std::string_view text);

/// Reads a text as one piece, where no control character matters.
class OnePieceReader {
 public:
  explicit OnePieceReader(std::string_view text) : piece_(TextPiece{text}) {}

  [[nodiscard]] std::optional<TextPiece> next() { return std::exchange(piece_, std::nullopt); }

 private:
  std::optional<TextPiece> piece_;
};

/// A text read without its control characters: each as a blank, or as nothing; and for each byte,
/// the offset of the byte of the text that it stands for, a blank standing for the first byte of
/// its control character.
struct TextReading {
  std::string text;
  std::vector<std::size_t> origins;
};
enum class ControlCharsAs { Blanks, Nothing };
/// Format characters are kept in a reading, or read as nothing, as a screen shows them.
enum class FormatCharsAs { Kept, Nothing };
[[nodiscard]] TextReading read_without_controls(std::string_view text, ControlCharReader pieces,
                                                ControlCharsAs controls,
                                                FormatCharsAs formats = FormatCharsAs::Kept);

/// A text read without its format characters alone, which a text without control characters
/// costs no offset a byte for: where each run of them was dropped, and how many bytes in all were
/// dropped before the byte kept there.
struct TextWithoutFormatChars {
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> dropped;

  /// The offset in the text of a byte kept.
  [[nodiscard]] std::size_t origin(std::size_t at) const;
};
[[nodiscard]] TextWithoutFormatChars without_format_chars(std::string_view text);

/// Whether the two readings cut the text alike.
[[nodiscard]] bool cut_alike(std::string_view text, EscapeSequence left, EscapeSequence right);

/// Bytes of a text from `first` up to, but not including, `last`.
struct TextSpan {
  std::size_t first = 0;
  std::size_t last = 0;

  bool operator==(const TextSpan&) const = default;
};

/// A text as one reader sees it, and where each of its bytes stands in the text.
struct TextView {
  std::string_view text;
  /// The offset of the byte of the text that a byte of the view stands for.
  std::function<std::size_t(std::size_t)> origin;

  /// The span of the text that a span of the view covers.
  [[nodiscard]] TextSpan in_text(TextSpan span) const {
    return {origin(span.first), origin(span.last - 1) + 1};
  }
};
/// Calls `look` with each view of the text, one at a time. Where it holds control characters, the
/// views are the text without them, read as blanks and as nothing, by each way of reading its
/// escape sequences in `readings` that cuts the text otherwise than one before it; a cut sequence
/// may seem to end in a token's first characters, and a key word such as "Bearer" needs the blank.
/// Where it holds none, the view is the text itself, or the text without its format characters
/// if the views drop them and it holds some.
void for_each_view(std::string_view text, std::span<const EscapeSequence> readings,
                   FormatCharsAs formats, const std::function<void(const TextView&)>& look);
/// Whether no letter, digit or combining mark stands right after the span, nor a letter or digit
/// right before it, under the combining marks there, so that what it holds is a word of its own.
[[nodiscard]] bool stands_apart(std::string_view text, TextSpan span);
/// The spans in order, each run of them that overlap made one.
[[nodiscard]] std::vector<TextSpan> merge_overlapping(std::vector<TextSpan> spans);
/// The spans merged where they overlap, each first widened to the whole of any control character
/// of the reading that it touches, since what is left of one would read as text.
[[nodiscard]] std::vector<TextSpan> widen_to_controls(std::vector<TextSpan> spans,
                                                      std::string_view text,
                                                      ControlCharReader pieces);
/// The spans found, each widened to the whole escape sequences that it touches as what is shown
/// keeps them, merged with those that `find` gives in the text read with a NUL in place of
/// each span found so far, read again until `find` gives nothing new; each reading before that
/// widens the spans, so the readings end. A NUL is a control character that no pattern takes as
/// part of a token, a sign or white space, that a reading of letters and digits passes over, and
/// that no escape sequence takes as its end.
[[nodiscard]] std::vector<TextSpan> find_around_blanked(
    std::string_view text, std::vector<TextSpan> found,
    const std::function<std::vector<TextSpan>(std::string_view)>& find);

}  // namespace brisal_connector_core
