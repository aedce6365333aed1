#include "base/redact.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

/// Patterns write "<space>" inside a class for Unicode white space, since RE2's `\s` is ASCII.
std::string spell_out_space(std::string pattern) {
  constexpr std::string_view space =
      R"(\\t-\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000})";
  RE2::GlobalReplace(&pattern, "<space>", space);
  return pattern;
}

/// The table of rules is a constant of the program: a fault in it is one of the program.
[[noreturn]] void stop_for_unsound_table() {
  // Nothing is left to report a failed write to.
  (void)std::fputs("gültiges Redaktionsmuster\n", stderr);
  std::abort();
}

/// `redact_text` applies the rules with a replacement; `looks_like_secret` tests those that find a
/// token for certain, since a pairing code or a key-word value may be an innocent word.
enum class Use { RedactAndTest, RedactOnly, TestOnly };

struct Rule {
  Rule(Use use_as, const char* expression, const char* rewrite, int pass_count = 1)
      : use(use_as),
        pattern(spell_out_space(expression)),
        replacement(rewrite),
        passes(pass_count) {
    // A pattern that does not compile matches nothing, and every secret would pass unredacted.
    if (!pattern.ok()) stop_for_unsound_table();
  }

  Use use;
  RE2 pattern;
  const char* replacement;
  int passes;
};

const auto& redaction_patterns() {
  using enum Use;
  static const std::array rules{
      Rule(RedactAndTest, R"(bac_[a-z]{2}_[A-Za-z0-9_\-]{4,})", "[REDACTED]"),
      Rule(RedactAndTest,
           R"((?i)(authorization[<space>]*[:=][<space>]*)(bearer|basic)?[<space>]*[^<space>,;]+)",
           R"(\1[REDACTED])"),
      Rule(RedactAndTest, R"((?i)bearer[<space>]+[A-Za-z0-9._~+/\-]{8,}=*)", "[REDACTED]"),
      // A token that begins with an encoded JSON object never follows a letter or digit, as the
      // "eyJ" in "surveyJobs" does. Redaction also takes standard base64, as in a tunnel token:
      // "+", "/" and at most two "=" of padding. The test keeps to base64url, so that a path such
      // as a model's name does not count as a token. A token uses up the character that the next
      // one needs before it: the second pass takes those that the first had to skip.
      Rule(RedactOnly, R"((^|[^A-Za-z0-9])eyJ[A-Za-z0-9_\-+/]{8,}(\.[A-Za-z0-9_\-+/]+)*={0,2})",
           R"(\1[REDACTED])", 2),
      Rule(TestOnly, R"((^|[^A-Za-z0-9])eyJ[A-Za-z0-9_\-]{8,})", nullptr),
      // A pairing code uses up the character after it, which its neighbour needs before it: the
      // second pass takes the codes that the first had to skip.
      Rule(RedactOnly, R"((^|[^A-Za-z0-9-])[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}($|[^A-Za-z0-9-]))",
           R"(\1[REDACTED]\2)", 2),
      // The log writes a text field in quotes.
      Rule(RedactOnly,
           R"((?i)(sig|nonce|ticket|token|secret|code)([<space>]*[=:][<space>]*"?))"
           R"([A-Za-z0-9_\-+/=]{6,})",
           R"(\1\2[REDACTED])"),
  };
  return rules;
}

constexpr std::string_view redacted_mark = "[REDACTED]";

/// Bytes from `first` up to, but not including, `last`.
struct Span {
  std::size_t first = 0;
  std::size_t last = 0;
};

/// A text as the patterns see it: each of its bytes stands for a span of the original text.
struct View {
  std::string text;
  std::vector<Span> origins;

  void append(std::string_view bytes, std::size_t offset) {
    text += bytes;
    for (std::size_t at = offset; at < offset + bytes.size(); ++at) origins.push_back({at, at + 1});
  }
  void append_standing_for(std::string_view bytes, Span origin) {
    text += bytes;
    origins.insert(origins.end(), bytes.size(), origin);
  }
  void append_part_of(const View& other, std::size_t first, std::size_t last) {
    text.append(other.text, first, last - first);
    origins.insert(origins.end(), other.origins.begin() + static_cast<std::ptrdiff_t>(first),
                   other.origins.begin() + static_cast<std::ptrdiff_t>(last));
  }
};

enum class ControlCharsAs { Blanks, Nothing };

std::size_t offset_in(std::string_view text, std::string_view part) {
  return static_cast<std::size_t>(part.data() - text.data());
}

View take_view(std::string_view text, std::span<const TextPiece> pieces, ControlCharsAs controls) {
  View view;
  view.text.reserve(text.size());
  view.origins.reserve(text.size());
  for (const TextPiece& piece : pieces) {
    const std::size_t offset = offset_in(text, piece.bytes);
    if (!piece.is_control) {
      view.append(piece.bytes, offset);
    } else if (controls == ControlCharsAs::Blanks) {
      view.append_standing_for(" ", {offset, offset + piece.bytes.size()});
    }
  }
  return view;
}

/// What a rule blanks in the view, in order: its matches as `RE2::GlobalReplace` finds them, less
/// the groups that its replacement keeps on either side.
std::vector<Span> find_matches(const View& view, const Rule& rule) {
  constexpr int max_groups = 3;
  const int groups = rule.pattern.NumberOfCapturingGroups() + 1;
  if (groups > max_groups) stop_for_unsound_table();
  std::array<re2::StringPiece, max_groups> found{};
  const std::string_view text = view.text;
  std::vector<Span> matches;
  for (std::size_t at = 0;
       at < text.size() &&
       rule.pattern.Match(text, at, text.size(), RE2::UNANCHORED, found.data(), groups);) {
    const std::string_view match = found[0];
    std::string replaced;
    (void)rule.pattern.Rewrite(&replaced, rule.replacement, found.data(), groups);
    // The replacement keeps groups only at the ends of the match, so what it writes on either side
    // of the mark is what the match has there.
    const std::size_t mark = replaced.find(redacted_mark);
    if (mark == std::string::npos) stop_for_unsound_table();
    const std::string_view before = std::string_view(replaced).substr(0, mark);
    const std::string_view after = std::string_view(replaced).substr(mark + redacted_mark.size());
    if (match.empty() || !match.starts_with(before) || !match.ends_with(after)) {
      stop_for_unsound_table();
    }
    const std::size_t first = offset_in(text, match);
    if (before.size() + after.size() < match.size()) {
      matches.push_back({first + before.size(), first + match.size() - after.size()});
    }
    at = first + match.size();
  }
  return matches;
}

/// Where the view shows a copy of the secret, in any case.
std::vector<Span> find_copies(const View& view, std::string_view secret) {
  std::vector<Span> copies;
  const std::string_view text = view.text;
  for (std::size_t at = 0; !secret.empty() && at + secret.size() <= text.size();) {
    if (equals_ignoring_ascii_case(text.substr(at, secret.size()), secret)) {
      copies.push_back({at, at + secret.size()});
      at += secret.size();
    } else {
      ++at;
    }
  }
  return copies;
}

/// Puts the mark in place of each of the view's spans, which are in order and apart, and notes
/// which spans of the original text they stood for.
void blank(View& view, std::span<const Span> spans, std::vector<Span>& blanked) {
  View next;
  std::size_t copied = 0;
  for (const Span& span : spans) {
    const Span origin{view.origins[span.first].first, view.origins[span.last - 1].last};
    next.append_part_of(view, copied, span.first);
    next.append_standing_for(redacted_mark, origin);
    blanked.push_back(origin);
    copied = span.last;
  }
  next.append_part_of(view, copied, view.text.size());
  view = std::move(next);
}

/// The spans of the original text that hold secrets as this view shows them. The rules apply in
/// their order, each to what the one before has left.
void find_secrets(View view, OwnSecrets own_secrets, std::vector<Span>& blanked) {
  for (const std::string_view secret : own_secrets) blank(view, find_copies(view, secret), blanked);
  for (const Rule& rule : redaction_patterns()) {
    if (rule.use == Use::TestOnly) continue;
    for (int pass = 0; pass < rule.passes; ++pass) {
      const auto matches = find_matches(view, rule);
      if (matches.empty()) break;
      blank(view, matches, blanked);
    }
  }
}

/// The spans merged where they overlap, each first widened to the whole of any control character
/// that it touches, since what is left of one would read as text. Only those at its ends can
/// widen it, since the control characters are apart.
std::vector<Span> blanked_runs(std::vector<Span> spans, std::string_view text,
                               std::span<const TextPiece> pieces) {
  std::vector<Span> controls;
  for (const TextPiece& piece : pieces) {
    const std::size_t first = offset_in(text, piece.bytes);
    if (piece.is_control) controls.push_back({first, first + piece.bytes.size()});
  }
  const auto control_at = [&](std::size_t at) -> const Span* {
    const auto after = std::ranges::upper_bound(controls, at, {}, &Span::first);
    return after != controls.begin() && at < std::prev(after)->last ? &*std::prev(after) : nullptr;
  };
  for (Span& span : spans) {
    if (const Span* control = control_at(span.first)) span.first = control->first;
    if (const Span* control = control_at(span.last - 1)) span.last = control->last;
  }
  std::ranges::sort(spans, {}, &Span::first);
  std::vector<Span> runs;
  for (const Span& span : spans) {
    if (!runs.empty() && span.first < runs.back().last) {
      runs.back().last = std::max(runs.back().last, span.last);
    } else {
      runs.push_back(span);
    }
  }
  return runs;
}

/// The original text with one mark in place of each run of blanked spans. The control characters
/// outside them stay or go as asked.
std::string write_redacted(std::string_view text, std::span<const TextPiece> pieces,
                           std::vector<Span> blanked, ControlChars controls) {
  const std::vector<Span> runs = blanked_runs(std::move(blanked), text, pieces);
  std::string written;
  auto run = runs.begin();
  for (const TextPiece& piece : pieces) {
    const bool kept = !piece.is_control || controls == ControlChars::Kept;
    const std::size_t last = offset_in(text, piece.bytes) + piece.bytes.size();
    for (std::size_t at = offset_in(text, piece.bytes); at < last;) {
      if (run != runs.end() && run->last <= at) {
        ++run;
      } else if (run != runs.end() && run->first <= at) {
        if (run->first == at) written += redacted_mark;
        at = std::min(last, run->last);
      } else {
        const std::size_t until = run == runs.end() ? last : std::min(last, run->first);
        if (kept) written += text.substr(at, until - at);
        at = until;
      }
    }
  }
  return written;
}

/// The text as the patterns see it with each control character as a blank, and without them; and,
/// since a text may lack an escape sequence's final character where it ends in a token's first
/// letter, without control characters but with the rest of each escape sequence, where there is
/// such a rest.
std::vector<View> views_across_controls(std::string_view text,
                                        std::span<const TextPiece> escape_sequences_whole) {
  if (std::ranges::none_of(escape_sequences_whole, &TextPiece::is_control)) {
    return {take_view(text, escape_sequences_whole, ControlCharsAs::Nothing)};
  }
  std::vector<View> views{take_view(text, escape_sequences_whole, ControlCharsAs::Blanks),
                          take_view(text, escape_sequences_whole, ControlCharsAs::Nothing)};
  const auto first_chars_only = split_at_control_chars(text, EscapeSequence::FirstChar);
  if (first_chars_only.size() != escape_sequences_whole.size() ||
      !std::ranges::equal(first_chars_only, escape_sequences_whole, {}, &TextPiece::bytes,
                          &TextPiece::bytes)) {
    views.push_back(take_view(text, first_chars_only, ControlCharsAs::Nothing));
  }
  return views;
}

}  // namespace

std::string redact_text(std::string_view text) {
  const std::array whole{TextPiece{text}};
  std::vector<Span> blanked;
  find_secrets(take_view(text, whole, ControlCharsAs::Nothing), {}, blanked);
  return write_redacted(text, whole, std::move(blanked), ControlChars::Kept);
}

std::string redact_text_across_controls(std::string_view text, ControlChars controls,
                                        OwnSecrets own_secrets) {
  const auto pieces = split_at_control_chars(text, EscapeSequence::Whole);
  std::vector<Span> blanked;
  for (View& view : views_across_controls(text, pieces)) {
    find_secrets(std::move(view), own_secrets, blanked);
  }
  return write_redacted(text, pieces, std::move(blanked), controls);
}

Json redact_json(Json value) {
  if (const auto text = json_text(&value)) {
    value = std::string_view(redact_text(*text));
  } else if (JsonArray* array = value.if_array()) {
    for (Json& element : *array) element = redact_json(std::move(element));
  } else if (JsonObject* object = value.if_object()) {
    for (auto& member : *object) member.value() = redact_json(std::move(member.value()));
  }
  return value;
}

bool looks_like_secret(std::string_view text) {
  return std::ranges::any_of(redaction_patterns(), [&](const Rule& rule) {
    return rule.use != Use::RedactOnly && RE2::PartialMatch(text, rule.pattern);
  });
}

bool shows_secret_across_controls(std::string_view text, OwnSecrets own_secrets) {
  const auto pieces = split_at_control_chars(text, EscapeSequence::Whole);
  return std::ranges::any_of(views_across_controls(text, pieces), [&](const View& view) {
    return looks_like_secret(view.text) ||
           std::ranges::any_of(own_secrets, [&](std::string_view secret) {
             return !find_copies(view, secret).empty();
           });
  });
}

bool any_text_looks_like_secret(const Json& value) {
  if (const auto text = json_text(&value)) return shows_secret_across_controls(*text);
  if (const JsonArray* array = value.if_array()) {
    return std::ranges::any_of(*array, any_text_looks_like_secret);
  }
  if (const JsonObject* object = value.if_object()) {
    return std::ranges::any_of(*object, [](const auto& member) {
      return shows_secret_across_controls(member.key()) ||
             any_text_looks_like_secret(member.value());
    });
  }
  return false;
}

std::string redacted_excerpt(std::string_view text, std::size_t max_chars, OwnSecrets own_secrets) {
  const std::string redacted =
      redact_text_across_controls(text, ControlChars::Dropped, own_secrets);
  return std::string(first_chars(redacted, max_chars));
}

}  // namespace brisal_connector_core
