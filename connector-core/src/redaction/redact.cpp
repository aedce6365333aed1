#include "redaction/redact.hpp"

#include <re2/re2.h>
#include <re2/set.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "base/text.hpp"
#include "redaction/held_secrets.hpp"
#include "redaction/readings.hpp"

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

/// `redact_text` blanks the matches of the rules that redact; `looks_like_secret` tests those that
/// find a token for certain, since a pairing code or a key-word value may be an innocent word.
enum class Use { RedactAndTest, RedactOnly, TestOnly };

/// What a match keeps on either side of the span that its rule blanks, written as RE2 rewrites
/// it: "\1" keeps the first group.
struct Kept {
  const char* before = "";
  const char* after = "";
};

struct Rule {
  Rule(Use use_as, const char* expression, Kept keeps = {}, std::size_t reach_back = 0)
      : use(use_as), pattern(spell_out_space(expression)), kept(keeps), overlap(reach_back) {
    // A pattern that does not compile matches nothing, and every secret would pass unredacted.
    if (!pattern.ok()) stop_for_unsound_table();
  }

  Use use;
  RE2 pattern;
  Kept kept;
  /// How far back from the end of a match the next one may begin. A value may end in a key word
  /// whose own value follows it, and a token's neighbour may need the character that ended it; a
  /// match that begins further inside one ends inside it too, so the search never goes back
  /// further, and stays linear in the text.
  std::size_t overlap;
};

const auto& redaction_patterns() {
  using enum Use;
  static const std::array rules{
      Rule(RedactAndTest, R"(bac_[a-z]{2}_[A-Za-z0-9_\-]{4,})"),
      Rule(RedactAndTest,
           R"((?i)(authorization[<space>]*[:=][<space>]*)(bearer|basic)?[<space>]*[^<space>,;]+)",
           {R"(\1)"}, std::string_view("authorization:").size()),
      Rule(RedactAndTest, R"((?i)bearer[<space>]+[A-Za-z0-9._~+/\-]{8,}=*)", {},
           std::string_view("bearer").size()),
      // A token that begins with an encoded JSON object never follows a letter or digit, as the
      // "eyJ" in "surveyJobs" does. Redaction also takes standard base64, as in a tunnel token:
      // "+", "/" and at most two "=" of padding. The test keeps to base64url, so that a path such
      // as a model's name does not count as a token.
      Rule(RedactOnly, R"((^|[^A-Za-z0-9])eyJ[A-Za-z0-9_\-+/]{8,}(\.[A-Za-z0-9_\-+/]+)*={0,2})",
           {R"(\1)"}, 1),
      Rule(TestOnly, R"((^|[^A-Za-z0-9])eyJ[A-Za-z0-9_\-]{8,})"),
      // A pairing code takes the character after it, which its neighbour needs before it.
      Rule(RedactOnly, R"((^|[^A-Za-z0-9-])[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}($|[^A-Za-z0-9-]))",
           {R"(\1)", R"(\2)"}, 1),
      // The log writes a text field in quotes.
      Rule(RedactOnly,
           R"((?i)(sig|nonce|ticket|token|secret|code)([<space>]*[=:][<space>]*"?))"
           R"([A-Za-z0-9_\-+/=]{6,})",
           {R"(\1\2)"}, std::string_view("ticket=").size()),
  };
  return rules;
}

/// The patterns that redact, searched for together: a text in which none of them matches
/// anywhere, as in most log lines, is spared a search for each.
const RE2::Set& redaction_set() {
  static const RE2::Set set = [] {
    RE2::Set patterns(RE2::DefaultOptions, RE2::UNANCHORED);
    for (const Rule& rule : redaction_patterns()) {
      if (rule.use != Use::TestOnly && patterns.Add(rule.pattern.pattern(), nullptr) < 0) {
        stop_for_unsound_table();
      }
    }
    if (!patterns.Compile()) stop_for_unsound_table();
    return patterns;
  }();
  return set;
}

/// A search that ran out of memory proves nothing, and the rules then look for themselves.
bool may_match_a_redaction(std::string_view text) {
  RE2::Set::ErrorInfo error{};
  return redaction_set().Match(text, nullptr, &error) || error.kind != RE2::Set::kNoError;
}

std::size_t offset_in(std::string_view text, std::string_view part) {
  return static_cast<std::size_t>(part.data() - text.data());
}

/// Calls `found` with each span of the text that a rule blanks: each match less the groups that
/// it keeps on either side.
void find_matches(std::string_view text, const Rule& rule, auto found) {
  constexpr int max_groups = 3;
  const int groups = rule.pattern.NumberOfCapturingGroups() + 1;
  if (groups > max_groups) stop_for_unsound_table();
  std::array<re2::StringPiece, max_groups> match{};
  std::string before;
  std::string after;
  for (std::size_t at = 0;
       at < text.size() &&
       rule.pattern.Match(text, at, text.size(), RE2::UNANCHORED, match.data(), groups);) {
    const std::string_view whole = match[0];
    before.clear();
    after.clear();
    (void)rule.pattern.Rewrite(&before, rule.kept.before, match.data(), groups);
    (void)rule.pattern.Rewrite(&after, rule.kept.after, match.data(), groups);
    // The groups kept stand only at the ends of the match.
    if (whole.empty() || !whole.starts_with(before) || !whole.ends_with(after)) {
      stop_for_unsound_table();
    }
    const std::size_t first = offset_in(text, whole);
    const std::size_t last = first + whole.size();
    if (before.size() + after.size() < whole.size()) {
      found(first + before.size(), last - after.size());
    }
    at = std::max(first + 1, last - std::min(last, rule.overlap));
  }
}

/// The spans of a view that every rule blanks, each rule looking at the whole view, so that one
/// rule's match cannot take a key word that another one needs; and those that show a held secret,
/// whose letters and digits an escape sequence's own may split in the text but not in the view.
std::vector<TextSpan> matches_in(std::string_view view, HeldSecretReach reach) {
  std::vector<TextSpan> found = find_held_secrets(view, reach);
  if (!may_match_a_redaction(view)) return merge_overlapping(std::move(found));
  for (const Rule& rule : redaction_patterns()) {
    if (rule.use == Use::TestOnly) continue;
    find_matches(view, rule,
                 [&](std::size_t first, std::size_t last) { found.push_back({first, last}); });
  }
  return merge_overlapping(std::move(found));
}

/// Adds the spans of the original text that `matches_in` finds in a view of it. The edge of one
/// match is a boundary for the others: a token glued to a pairing code, or a code to a token, has
/// none of its own, and a held secret split around either shows once it is blanked.
void add_found_in_view(const TextView& view, std::vector<TextSpan>& blanked,
                       HeldSecretReach reach) {
  const std::vector<TextSpan> found =
      find_around_blanked(view.text, matches_in(view.text, reach),
                          [&](std::string_view edged) { return matches_in(edged, reach); });
  for (const TextSpan& span : found) blanked.push_back(view.in_text(span));
}

bool matches_a_test(std::string_view text) {
  return std::ranges::any_of(redaction_patterns(), [&](const Rule& rule) {
    return rule.use != Use::RedactOnly && RE2::PartialMatch(text, rule.pattern);
  });
}

/// The views of a text that the patterns look at: with its escape sequences read as what is shown
/// keeps them, as a terminal reads them, by their first characters alone, without their final
/// characters, and as control sequences at their widest.
constexpr std::array pattern_readings{EscapeSequence::Whole, EscapeSequence::Terminal,
                                      EscapeSequence::FirstChar, EscapeSequence::WithoutFinal,
                                      EscapeSequence::Widest};

/// The spans merged where they overlap, each first widened to the whole of any control character
/// that it touches; a text read as one piece has none.
std::vector<TextSpan> blanked_runs(std::vector<TextSpan> spans, std::string_view /*text*/,
                                   OnePieceReader /*pieces*/) {
  return merge_overlapping(std::move(spans));
}
std::vector<TextSpan> blanked_runs(std::vector<TextSpan> spans, std::string_view text,
                                   ControlCharReader pieces) {
  return widen_to_controls(std::move(spans), text, pieces);
}

/// The original text with one mark in place of each run of blanked spans, and of those that show a
/// held secret in the text itself, around them as well. The control characters outside them stay or
/// go as asked. `read_pieces` gives the text's pieces anew at each call.
std::string write_redacted(std::string_view text, auto read_pieces, std::vector<TextSpan> blanked,
                           ControlChars controls, HeldSecretReach reach) {
  blanked = find_held_secrets_beside(text, std::move(blanked), reach);
  const std::vector<TextSpan> runs = blanked_runs(std::move(blanked), text, read_pieces());
  std::string written;
  written.reserve(text.size());
  auto run = runs.begin();
  auto pieces = read_pieces();
  while (const auto piece = pieces.next()) {
    const bool kept = !piece->is_control || controls == ControlChars::Kept;
    const std::size_t last = offset_in(text, piece->bytes) + piece->bytes.size();
    for (std::size_t at = offset_in(text, piece->bytes); at < last;) {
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

std::string redact_across_controls(std::string_view text, ControlChars controls,
                                   HeldSecretReach reach) {
  std::vector<TextSpan> blanked;
  for_each_view(text, pattern_readings, FormatCharsAs::Kept, [&](const TextView& view) {
    add_found_in_view(view, blanked, reach);
    // The views mostly find the same spans, which are kept once.
    blanked = merge_overlapping(std::move(blanked));
  });
  // Without control characters the only view is the text itself: where it shows nothing, nothing
  // is masked beside it either, and every character stays.
  if (blanked.empty() && !has_control_chars(text)) return std::string(text);
  return write_redacted(
      text, [&] { return ControlCharReader(text, EscapeSequence::Whole); }, std::move(blanked),
      controls, reach);
}

Json redact_values(Json value, HeldSecretReach reach) {
  if (const auto text = json_text(&value)) {
    value = std::string_view(redact_across_controls(*text, ControlChars::Kept, reach));
  } else if (JsonArray* array = value.if_array()) {
    for (Json& element : *array) element = redact_values(std::move(element), reach);
  } else if (JsonObject* object = value.if_object()) {
    for (auto& member : *object) member.value() = redact_values(std::move(member.value()), reach);
  }
  return value;
}

}  // namespace

std::string redact_text(std::string_view text) {
  std::vector<TextSpan> blanked;
  add_found_in_view({text, [](std::size_t at) { return at; }}, blanked, HeldSecretReach::Runs);
  // Where the text itself shows nothing, nothing is masked beside it either.
  if (blanked.empty()) return std::string(text);
  return write_redacted(
      text, [&] { return OnePieceReader(text); }, std::move(blanked), ControlChars::Kept,
      HeldSecretReach::Runs);
}

std::string redact_text_across_controls(std::string_view text, ControlChars controls) {
  return redact_across_controls(text, controls, HeldSecretReach::RunsAndWholeShortOnes);
}

Json redact_json(Json value) {
  return redact_values(std::move(value), HeldSecretReach::RunsAndWholeShortOnes);
}

Json redact_log_lines(Json lines) { return redact_values(std::move(lines), HeldSecretReach::Runs); }

bool looks_like_secret(std::string_view text) {
  return matches_a_test(text) || shows_held_secret(text);
}

bool shows_secret_across_controls(std::string_view text) {
  if (shows_held_secret(text)) return true;
  bool shown = false;
  for_each_view(text, pattern_readings, FormatCharsAs::Kept, [&](const TextView& view) {
    shown = shown || matches_a_test(view.text) || shows_held_secret(view.text);
  });
  return shown;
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

std::string redacted_excerpt(std::string_view text, std::size_t max_chars) {
  const std::string redacted = redact_text_across_controls(text, ControlChars::Dropped);
  return std::string(first_chars(redacted, max_chars));
}

void set_log_output(LogFilter filter, LogOutput output) {
  set_log_output(std::move(filter), std::move(output),
                 {.field =
                      [](std::string_view text) {
                        return redact_text_across_controls(text, ControlChars::Kept);
                      },
                  .line = redact_text});
}

}  // namespace brisal_connector_core
