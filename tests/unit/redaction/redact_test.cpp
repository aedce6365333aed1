// Generated texts that hold each kind of secret that the redaction knows, among words, with control
// characters, escape sequences and line wraps before, inside and after it; and texts without one.
// The redaction has moved a hole each time that it was mended for one place of a control
// character, so it is held to the property, not to a list of places.
#include "redaction/redact.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/text.hpp"
#include "redaction/held_secrets.hpp"
#include "support/draw.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view lower_letters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view bearer_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._~+/-";
constexpr std::string_view key_value_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+/=";
/// How many characters of a secret's random part may show side by side.
constexpr std::size_t max_shown_chars = 7;

struct Secret {
  std::string text;
  /// Of which no more than `max_shown_chars` may show side by side.
  std::string random_part;
  /// The pairing code that the connector sent, which no pattern knows: it is held, and goes in
  /// any case.
  std::string sent_code;
};

std::string written_code(std::string_view code) {
  return std::string(code.substr(0, 4)) + "-" + std::string(code.substr(4));
}

using MakeSecret = Secret (*)(Draw&);

const std::pair<std::string_view, MakeSecret> secret_kinds[] = {
    {"connector token",
     [](Draw& draw) {
       const std::string random = draw.chars(base64url, 43);
       return Secret{"bac_" + draw.chars(lower_letters, 2) + "_" + random, random, ""};
     }},
    {"authorization header",
     [](Draw& draw) {
       const std::string value = draw.chars(base64, draw.between(12, 40));
       return Secret{draw.in_any_case("Authorization") + draw.one_of({":", "=", ": ", " = "}) +
                         draw.one_of({"", "Bearer ", "Basic "}) + value,
                     value, ""};
     }},
    {"bearer token",
     [](Draw& draw) {
       const std::string token = draw.chars(bearer_chars, draw.between(12, 40));
       return Secret{draw.in_any_case("Bearer") + " " + token + draw.one_of({"", "=", "=="}), token,
                     ""};
     }},
    {"encoded JSON",
     [](Draw& draw) {
       std::string random = draw.chars(base64url, draw.between(10, 40));
       for (std::size_t part = draw.below(3); part > 0; --part) {
         random += "." + draw.chars(base64url, draw.between(8, 30));
       }
       return Secret{"eyJ" + random, random, ""};
     }},
    {"pairing code",
     [](Draw& draw) {
       const std::string code = written_code(draw.chars(code_chars, 8));
       return Secret{code, code, ""};
     }},
    {"pairing code sent",
     [](Draw& draw) {
       const std::string code = draw.chars(code_chars, 8);
       const std::string shown = draw.in_any_case(draw.chance(50) ? code : written_code(code));
       return Secret{shown, shown, code};
     }},
    {"key-word value",
     [](Draw& draw) {
       const std::string value = draw.chars(key_value_chars, draw.between(12, 32));
       const std::string key =
           draw.in_any_case(draw.one_of({"sig", "nonce", "ticket", "token", "secret", "code"}));
       return Secret{draw.one_of({"", "my_", "Fehler"}) + key +
                         draw.one_of({"=", ":", ": ", " = ", "=\""}) + value,
                     value, ""};
     }},
};

/// Words of the texts around; none looks like a secret, whichever control character stands in it
/// or beside it.
constexpr auto harmless_words = std::to_array<std::string_view>({
    "Fehler",
    "Anfrage",
    "abgelehnt",
    "Website",
    "nicht",
    "erreichbar",
    "model",
    "llama3:8b",
    "qwen2.5-coder",
    "surveyJobs",
    "heyJude",
    "Bäckerei",
    "Müller",
    "Größe",
    "42",
    "v1.2.3",
    "rest_forbidden",
    "pairing_code_invalid",
    "https://example.org/wp-json/",
    "GPU",
    "RAM",
    "4096",
    "OK",
    "—",
    "🍞",
    "(retry)",
    "tokens",
    "Coder",
    "bearing",
    "Authorisierung",
    "Zeichen",
    "x",
    "ABC7",
    "K92P",
});
constexpr auto key_words = std::to_array<std::string_view>(
    {"sig", "nonce", "ticket", "token", "secret", "code", "Fehlercode"});

/// Where the control character stands.
enum class Place { Nowhere, Before, Inside, After, Wraps };
constexpr auto place_names = std::to_array<std::string_view>(
    {"nowhere", "between a word and it", "inside it", "after it", "line wraps"});

/// Which control character it is. A cut escape sequence is an ESC, or an ESC with its "[" and
/// parameters or with an intermediate byte, that waits for a final character: where the text goes
/// on with one, as a token's first letter may be, the text holds a whole sequence.
enum class Kind { C0, C1, Csi8Bit, Csi, CutEscape, TwoBytes, ControlString };
constexpr auto kind_names = std::to_array<std::string_view>(
    {"C0", "C1", "U+009B", "ESC [", "cut ESC", "two-byte ESC", "control string"});

std::string draw_control(Draw& draw, Kind kind) {
  const auto parameters = [&] { return std::string(draw.one_of({"", "0", "1;31", "38;5;208"})); };
  const auto final_char = [&] { return draw.one_of({'m', 'K', 'H', 'J'}); };
  switch (kind) {
    case Kind::C0: {
      const char c = static_cast<char>(draw.chance(95) ? draw.below(0x20) : 0x7F);
      return std::string(1, c);
    }
    case Kind::C1: return {static_cast<char>(0xC2), static_cast<char>(0x80 + draw.below(0x20))};
    // What "›" becomes when windows-1252 text is read as Latin-1; or a control sequence as a
    // terminal may write it in eight bits.
    case Kind::Csi8Bit: return "\u009B" + (draw.chance(50) ? "" : parameters() + final_char());
    case Kind::Csi: return "\x1B[" + parameters() + final_char();
    case Kind::CutEscape:
      return draw.one_of<std::string>({"\x1B", "\x1B[" + parameters(), "\x1B(", "\x1B#"});
    case Kind::TwoBytes:
      return draw.one_of<std::string>(
          {"\x1B"
           "7",
           "\x1B"
           "8",
           "\x1B=", "\x1B>", "\x1B(B", "\x1B)0", "\x1BN", "\x1BO",
           "\x1B"
           "c",
           "\x1B#8"});
    case Kind::ControlString:
      return draw.one_of<std::string>({"\x1B]0;Fenster\a", "\x1B]8;;https://example.org/\x1B\\",
                                       "\x1BPq#0;2;0;0;0\x1B\\", "\x1B_Gf=24\x1B\\",
                                       "\x1B^Hinweis\x1B\\", "\x1BXtext\x1B\\"});
  }
  return {};
}

/// One word of a text, and what it is followed by.
struct Item {
  std::string text;
  std::string glue = " ";
  /// The value of a key word, or one that a control character joins to such a value.
  bool may_go = false;
  std::optional<Secret> secret;
  /// What the text holds of it once its control characters and escape sequences are gone.
  std::string word;
  /// A key word's sign, which may go with its value where an escape sequence ends in a sign too.
  bool sign_may_go = false;
  /// Touches an escape sequence, or U+009B with what may follow it as a control sequence, whose
  /// characters may read as text or as part of it: the word may then read as part of a token, and
  /// go, but only to a mark.
  bool may_read_as_token = false;
};

struct Sample {
  std::string text;
  std::vector<Item> items;
  std::string sent_code;
  Place place = Place::Nowhere;
  Kind kind = Kind::C0;
  /// A second control character stands somewhere in the text.
  bool two_controls = false;
  /// Two control characters or escape sequences stand inside the secret or beside it.
  bool both_at_secret = false;
  /// An escape sequence cut short after its parameters or intermediate bytes is followed by a
  /// character that could be one more of them.
  bool cut_runs_on = false;
  std::size_t max_chars = SIZE_MAX;
};

/// Where the escape sequence whose ESC stands at `at` ends, as what is shown reads it: a control
/// sequence, a control string, or intermediate bytes after ESC other than blanks and a final
/// character, where the text holds all of it; ESC before "7", "8", "=" or ">"; and the ESC alone
/// elsewhere, since the word after a stray one must stay. Written down as a grammar here, apart
/// from the connector's reading, which it checks.
std::size_t end_of_escape(const std::string& text, std::size_t at) {
  static const std::regex sequence(
      R"(\x1B(\[[0-?]*[ -/]*[@-~]|\][\s\S]*?(\x07|\x1B\\)|[PX^_][\s\S]*?\x1B\\|[!-/]+[0-~]|[78=>])?)");
  std::smatch found;
  std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), found, sequence,
                    std::regex_constants::match_continuous);
  return at + static_cast<std::size_t>(found.length(0));
}

/// What may follow U+009B as a control sequence.
const std::regex& control_sequence_tail() {
  static const std::regex tail("[0-?]*[ -/]*[@-~]?");
  return tail;
}

/// The spans of the text that its control characters and escape sequences take, in order; U+009B
/// and ESC "[" as the text holds them, or with all that may follow them as a control sequence.
std::vector<std::pair<std::size_t, std::size_t>> control_spans(const std::string& text,
                                                               bool with_tails = false) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::size_t end = at + first_chars(std::string_view(text).substr(at), 1).size();
    if (byte == 0x1B) end = end_of_escape(text, at);
    if (with_tails && (text.compare(at, 2, "\u009B") == 0 || text.compare(at, 2, "\x1B[") == 0)) {
      std::smatch tail;
      std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(at + 2), text.cend(), tail,
                        control_sequence_tail(), std::regex_constants::match_continuous);
      end = std::max(end, at + 2 + static_cast<std::size_t>(tail.length(0)));
    }
    const bool c1 = byte == 0xC2 && at + 1 < text.size() &&
                    static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) spans.emplace_back(at, end);
    at = end;
  }
  return spans;
}

std::string inserted_at_char(std::string text, std::size_t char_index, std::string_view part) {
  const std::size_t at = first_chars(text, char_index).size();
  text.insert(at, part);
  return text;
}

std::string wrapped(std::string_view text, Draw& draw) {
  const bool mail = draw.chance(50);
  const std::size_t width = mail ? 76 : 64;
  std::string lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view line = first_chars(rest, width);
    lines += line;
    rest.remove_prefix(line.size());
    if (!rest.empty()) lines += mail ? "\r\n" : "\n";
  }
  return lines;
}

/// Puts the control character inside the item, before it or after it; gives whether it stands
/// inside or beside the item's text.
bool place_control(Sample& sample, std::size_t at, Place place, const std::string& control,
                   Draw& draw) {
  Item& item = sample.items[at];
  switch (place) {
    case Place::Before:
      if (at == 0) {
        item.text = control + item.text;
      } else {
        sample.items[at - 1].glue = control;
      }
      return true;
    case Place::Inside:
      if (count_chars(item.text) < 2) return false;
      item.text = inserted_at_char(item.text, draw.between(1, count_chars(item.text) - 1), control);
      return true;
    case Place::After:
      if (at + 1 == sample.items.size()) {
        item.text += control;
      } else {
        item.glue = control;
      }
      return true;
    case Place::Nowhere:
    case Place::Wraps: return false;
  }
  return false;
}

Sample draw_sample(Draw& draw, const Secret* secret) {
  Sample sample;
  const std::size_t words = draw.between(1, 8);
  const std::size_t target = draw.below(words + 1);
  for (std::size_t i = 0; i <= words; ++i) {
    if (i == target && secret) {
      sample.items.push_back({secret->text, " ", false, *secret});
    } else if (!secret && draw.chance(10)) {
      const std::string_view key = key_words[draw.below(key_words.size())];
      const bool glued = draw.chance(50);
      sample.items.push_back({std::string(key) + (glued ? "=" : ":"),
                              glued ? "" : std::string(draw.one_of({" ", ""}))});
      sample.items.back().sign_may_go = true;
      sample.items.push_back({draw.chars(key_value_chars, draw.between(3, 20)), " ", true});
    } else {
      sample.items.push_back({std::string(harmless_words[draw.below(harmless_words.size())])});
    }
  }
  sample.sent_code =
      secret && !secret->sent_code.empty() ? secret->sent_code : draw.chars(code_chars, 8);

  sample.place = static_cast<Place>(draw.below(place_names.size()));
  sample.kind = static_cast<Kind>(draw.below(kind_names.size()));
  const std::size_t at = secret ? target : draw.below(sample.items.size());
  std::vector<std::string> drawn;
  std::vector<std::string> cut_escapes;
  const auto control_of = [&](Kind kind) {
    std::string control = draw_control(draw, kind);
    if (kind == Kind::CutEscape) cut_escapes.push_back(control);
    drawn.push_back(control);
    return control;
  };
  const bool at_secret =
      place_control(sample, at, sample.place, control_of(sample.kind), draw) && secret;
  if (sample.place != Place::Wraps && draw.chance(25)) {
    // The second one stands inside a word or after it, of any kind, in any word.
    sample.two_controls = true;
    const std::size_t other = draw.below(sample.items.size());
    const Place place = draw.one_of({Place::Inside, Place::After});
    const Kind kind = static_cast<Kind>(draw.below(kind_names.size()));
    const bool placed = place_control(sample, other, place, control_of(kind), draw);
    const bool beside = other == target || (place == Place::After && other + 1 == target);
    sample.both_at_secret = at_secret && placed && beside;
  }
  // A word that nothing but a control character parts from a key word's value may join it.
  for (std::size_t i = 1; i < sample.items.size(); ++i) {
    const Item& before = sample.items[i - 1];
    if (before.may_go && before.glue != " ") sample.items[i].may_go = true;
  }
  std::vector<std::size_t> starts;
  for (const Item& each : sample.items) {
    starts.push_back(sample.text.size());
    sample.text += each.text;
    if (&each != &sample.items.back()) sample.text += each.glue;
  }
  const auto controls = control_spans(sample.text);
  for (std::size_t i = 0; i < sample.items.size(); ++i) {
    Item& item = sample.items[i];
    const std::size_t end = starts[i] + item.text.size();
    for (std::size_t byte = starts[i]; byte < end; ++byte) {
      if (std::ranges::none_of(controls, [&](const auto& span) {
            return span.first <= byte && byte < span.second;
          })) {
        item.word += sample.text[byte];
      }
    }
    if (!item.secret) continue;
    // A control character drawn elsewhere may reach into the secret, as a string that it opens
    // and one inside the secret ends.
    std::size_t touching = 0;
    const auto reaching = control_spans(sample.text, true);
    for (const std::string& control : drawn) {
      for (auto found = sample.text.find(control); found != std::string::npos;
           found = sample.text.find(control, found + 1)) {
        std::size_t last = found + control.size();
        for (const auto& span : reaching) {
          if (span.first <= found && found < span.second) last = std::max(last, span.second);
        }
        touching += found <= end && last >= starts[i];
      }
    }
    sample.both_at_secret = sample.both_at_secret || touching >= 2;
  }
  for (const std::string& cut : cut_escapes) {
    const bool bare = cut == "\x1B";
    const char last_parameter = cut.starts_with("\x1B[") ? '?' : '/';
    for (auto found = sample.text.find(cut); found != std::string::npos;
         found = sample.text.find(cut, found + 1)) {
      const std::size_t next = found + cut.size();
      sample.cut_runs_on =
          sample.cut_runs_on || (!bare && next < sample.text.size() && sample.text[next] >= ' ' &&
                                 sample.text[next] <= last_parameter);
    }
  }
  // Where an escape sequence, or U+009B with what may follow it as a control sequence, stands,
  // with the character after it, and the words that it touches or joins.
  for (const auto& [first, last] : control_spans(sample.text, true)) {
    if (sample.text[first] != '\x1B' && last - first <= 2) continue;
    bool joined = false;
    for (std::size_t i = 0; i < sample.items.size(); ++i) {
      Item& item = sample.items[i];
      const bool touched = starts[i] <= last + 1 && first <= starts[i] + item.text.size();
      item.may_read_as_token = item.may_read_as_token || touched || joined;
      joined = (touched || joined) && item.glue != " ";
    }
  }
  if (sample.place == Place::Wraps) sample.text = wrapped(sample.text, draw);
  if (secret && draw.chance(30)) sample.max_chars = draw.between(1, count_chars(sample.text) + 10);
  return sample;
}

/// Whether the excerpt shows more of the secret side by side than it may.
/// A held secret shows where its letters and digits do, in any case, whatever stands between them.
bool shows_part(std::string_view excerpt, const Secret& secret) {
  if (!secret.sent_code.empty()) {
    std::string letters = ascii_upper(excerpt);
    std::erase_if(letters, [](char c) { return !is_ascii_alphanumeric(c); });
    return letters.contains(ascii_upper(secret.sent_code));
  }
  for (std::size_t at = 0; at + max_shown_chars < secret.random_part.size(); ++at) {
    if (excerpt.contains(secret.random_part.substr(at, max_shown_chars + 1))) return true;
  }
  return false;
}

/// The first word that a harmless text has lost, if any.
std::optional<std::string> lost_word(std::string_view excerpt, const Sample& sample) {
  std::size_t from = 0;
  for (const Item& item : sample.items) {
    if (item.may_go || (item.may_read_as_token && excerpt.contains("[REDACTED]"))) continue;
    const std::string_view word =
        std::string_view(item.word).substr(0, item.word.size() - (item.sign_may_go ? 1 : 0));
    const std::size_t found = excerpt.find(word, from);
    if (found == std::string_view::npos) return std::string(word);
    from = found + word.size();
  }
  return std::nullopt;
}

/// The patterns promise to hide a secret that one control character splits, or stands before or
/// after, of any kind; a second one elsewhere in the text changes nothing. Two that both stand
/// inside a secret or beside it may need a view in which one is a blank and the other nothing,
/// which no view is: the connector's own secrets are hidden there by being held.
///
/// Nor can they tell where a sequence cut short after its parameters or intermediate bytes ends,
/// where the text goes on with one more of them: the token's characters may be its parameters.
/// They read it as ending there, where it would end, and before all of them; the rest is left to
/// the held secrets too.
bool patterns_promise(const Sample& sample) {
  return !sample.both_at_secret && !sample.cut_runs_on;
}

TEST(Redact, ShowsNoPartOfASecretWhereverAControlCharacterStands) {
  constexpr int samples_of_each = 4000;
  constexpr int max_reported = 10;
  const std::uint64_t seed = seed_of_run("BRISAL_REDACTION_SEED", 20241230);
  Draw draw(seed);
  int failures = 0;
  const auto report = [&](const Sample& sample, const std::string& excerpt, std::string_view what) {
    if (++failures > max_reported) return;
    ADD_FAILURE() << what << " where a control character of kind "
                  << kind_names[static_cast<std::size_t>(sample.kind)] << " stands "
                  << place_names[static_cast<std::size_t>(sample.place)]
                  << (sample.two_controls ? ", with a second one," : "") << " seed " << seed << ": "
                  << write_json(Json(sample.text)) << " gives " << write_json(Json(excerpt));
  };
  for (int round = 0; round < samples_of_each; ++round) {
    for (const auto& [kind, make] : secret_kinds) {
      const Secret secret = make(draw);
      const Sample sample = draw_sample(draw, &secret);
      const HeldSecret sent(sample.sent_code);
      const std::string excerpt = redacted_excerpt(sample.text, sample.max_chars);
      if (patterns_promise(sample) && shows_part(excerpt, secret)) {
        report(sample, excerpt, std::string(kind) + " shown");
      }
    }
    const Sample harmless = draw_sample(draw, nullptr);
    const HeldSecret sent(harmless.sent_code);
    const std::string excerpt = redacted_excerpt(harmless.text, SIZE_MAX);
    if (const auto lost = lost_word(excerpt, harmless)) report(harmless, excerpt, *lost + " lost");
  }
  EXPECT_EQ(failures, 0) << "seed " << seed;
}

// Each text that once showed a secret or lost a word, beside the one that it was taken for.
TEST(Redact, ReadsAnEscapeSequenceOnlyWhereTheTextHoldsOne) {
  const std::string token = "Ri31p5rWQ1UnwdMVLpMz5qMeyTUv";
  const std::pair<std::string, std::string> cases[] = {
      // U+009B or a cut sequence before a token, whose first letter it would take as its end.
      {"id\u009BeyJ" + token, "id[REDACTED]"},
      {"id\x1B[1meyJ" + token, "id[REDACTED]"},
      {"\u009BBearer\t" + token, "[REDACTED]"},
      {"\x1B[1mBearer\t" + token, "[REDACTED]"},
      {"Code\u009BABCD-EFGH", "Code[REDACTED]"},
      {"Code\x1B[0mABCD-EFGH", "Code[REDACTED]"},
      {"x\x1B[1Bearer\t" + token, "x[REDACTED]"},
      {"x\x1B[1BBearer\t" + token, "x[REDACTED]"},
      {"x\x1B"
       "Bearer\t" +
           token,
       "x[REDACTED]"},
      // U+009B is what "›" becomes in windows-1252 text read as Latin-1.
      {"Bitte unter Einstellungen \u009B Lokale KI eintragen",
       "Bitte unter Einstellungen  Lokale KI eintragen"},
      {"Bitte unter Einstellungen › Lokale KI eintragen",
       "Bitte unter Einstellungen › Lokale KI eintragen"},
      {"Fehler 5\u009B00 refused", "Fehler 500 refused"},
      {"Fehler \x1B[1m500\x1B[0m refused", "Fehler 500 refused"},
      // A stray ESC goes alone, and the word after it stays.
      {"Bitte unter Einstellungen \x1BLokale KI eintragen",
       "Bitte unter Einstellungen Lokale KI eintragen"},
      {"Fehler\x1B 500: Verbindung abgelehnt", "Fehler 500: Verbindung abgelehnt"},
      {"https\x1B://example.org/", "https://example.org/"},
      {"Bitte \x1Bxyz eintragen", "Bitte xyz eintragen"},
      // A sequence that terminal programs write goes whole, and leaves nothing of itself.
      {"Bitte \x1B"
       "78 GB eintragen",
       "Bitte 8 GB eintragen"},
      {"Fehler\x1B(B\x1B[m 500", "Fehler 500"},
      {"Fehler \x1B)0\x1B#8\x1B=\x1B>500", "Fehler 500"},
      // The edge of one rule's match is a boundary for the others.
      {"ABC7-K92PeyJ" + token, "[REDACTED][REDACTED]"},
      {"Code ABCD-EFGHbac_ct_" + token, "Code [REDACTED][REDACTED]"},
      {"bac_ct_" + token + "ABCD-EFGH", "[REDACTED]"},
      {"token=abcdefgh eyJ" + token, "token=[REDACTED] [REDACTED]"},
      // One rule's match holds the key word of another's.
      {"ticket: \r\x16token=\"" + token + "\"", "ticket: [REDACTED]\"[REDACTED]\""},
      {"ticket: token=\"" + token + "\"", "ticket: [REDACTED]\"[REDACTED]\""},
      {"token=token=" + token, "token=[REDACTED]"},
      {"Authorization: x Bearer " + token, "Authorization: [REDACTED] [REDACTED]"},
      // Whole sequences of every form go, and what they split is joined.
      {"bac_gt_ab\x1B(Bcdefgh", "[REDACTED]"},
      {"bac_gt_ab\x1B]8;;https://example.org/\x1B\\cdefgh", "[REDACTED]"},
      {"Blog\x1BPq#0\x1B\\ eintragen\x1B", "Blog eintragen"},
  };
  const HeldSecret sent("ABC7K92P");
  for (const auto& [text, excerpt] : cases) {
    EXPECT_EQ(redacted_excerpt(text, SIZE_MAX), excerpt) << write_json(Json(text));
  }
  // A log field keeps its control characters, but not one that a secret touches.
  EXPECT_EQ(
      redact_text_across_controls("ticket: \r\x16token=\"" + token + "\"", ControlChars::Kept),
      "ticket: \r\x16[REDACTED]\"[REDACTED]\"");
  EXPECT_EQ(
      redact_text_across_controls("Fehler 5\u009B00 \x1B[1mBearer " + token, ControlChars::Kept),
      "Fehler 5\u009B00 \x1B[1m[REDACTED]");
  // A value that holds its key word again and again is read once.
  std::string repeated;
  while (repeated.size() < 256 * 1024) repeated += "token=";
  EXPECT_EQ(redact_text(repeated), "token=[REDACTED]");
  EXPECT_EQ(redacted_excerpt("\x01" + repeated, SIZE_MAX), "token=[REDACTED]");
}

// The connector's own secrets go wherever their letters and digits show, which no pattern knows.
TEST(Redact, HidesAHeldSecretInEveryTextAndTest) {
  const HeldSecret code("K7MPQ2XW");
  EXPECT_EQ(redact_text("Code k7mp-q2xw abgelehnt"), "Code [REDACTED] abgelehnt");
  EXPECT_EQ(redacted_excerpt("Code K7\x1B[1;31mMP\u009BQ2XW", SIZE_MAX), "Code [REDACTED]");
  EXPECT_EQ(redact_text_across_controls("K7MP\tQ2XW\n", ControlChars::Kept), "[REDACTED]\n");
  EXPECT_TRUE(looks_like_secret("k7mpq2xw"));
  EXPECT_TRUE(shows_secret_across_controls("K7MP\x1B[0mQ2XW"));
  EXPECT_FALSE(shows_secret_across_controls("K7MP Q2X"));
}

}  // namespace
}  // namespace brisal_connector_core
