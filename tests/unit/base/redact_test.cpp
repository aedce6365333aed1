// Generated texts that hold each kind of secret that the redaction knows, among words, with control
// characters, escape sequences and line wraps before, inside and after it; and texts without one.
// The redaction has moved a hole each time that it was mended for one place of a control
// character, so it is held to the property, not to a list of places.
#include "base/redact.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view lower_letters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view base64url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view base64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view bearer_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._~+/-";
constexpr std::string_view key_value_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+/=";
constexpr std::string_view code_chars = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
/// How many characters of a secret's random part may show side by side.
constexpr std::size_t max_shown_chars = 7;

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : engine_(seed) {}

  std::size_t below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine_);
  }
  std::size_t between(std::size_t least, std::size_t most) {
    return least + below(most - least + 1);
  }
  bool chance(std::size_t percent) { return below(100) < percent; }
  template <class Choice>
  Choice one_of(std::initializer_list<Choice> choices) {
    return *(choices.begin() + below(choices.size()));
  }
  std::string chars(std::string_view alphabet, std::size_t count) {
    std::string drawn;
    for (std::size_t i = 0; i < count; ++i) drawn += alphabet[below(alphabet.size())];
    return drawn;
  }
  std::string in_any_case(std::string_view text) {
    std::string changed(text);
    for (char& c : changed) {
      if (chance(50)) c = is_ascii_lower(c) ? ascii_upper(std::string(1, c))[0] : ascii_lower(c);
    }
    return changed;
  }

 private:
  std::mt19937_64 engine_;
};

struct Secret {
  std::string text;
  /// Of which no more than `max_shown_chars` may show side by side.
  std::string random_part;
  /// The pairing code that the connector sent, which no pattern knows: it goes in any case.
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

std::string draw_control(Draw& draw) {
  const auto escape_parameters = [&] { return draw.one_of({"", "0", "1;31", "38;5;208", "2"}); };
  switch (draw.below(4)) {
    case 0: {
      const char c = static_cast<char>(draw.chance(95) ? draw.below(0x20) : 0x7F);
      return std::string(1, c);
    }
    case 1: {
      // U+009B alone begins an escape sequence, which takes the character after it as its end.
      std::size_t code = 0x80 + draw.below(0x20);
      if (code == 0x9B) code = 0x85;
      return {static_cast<char>(0xC2), static_cast<char>(code)};
    }
    case 2: return "\x1B[" + std::string(escape_parameters()) + draw.one_of({'m', 'K', 'H', 'J'});
    default:
      return "\xC2\x9B" + std::string(escape_parameters()) + draw.one_of({'m', 'K', 'H', 'J'});
  }
}

/// One word of a text, and what it is followed by.
struct Item {
  std::string text;
  std::string glue = " ";
  /// The value of a key word, or one that a control character joins to such a value.
  bool may_go = false;
  std::optional<Secret> secret;
};

struct Sample {
  std::string text;
  std::vector<Item> items;
  std::string sent_code;
  Place place = Place::Nowhere;
  std::size_t max_chars = SIZE_MAX;
};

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
      sample.items.push_back({draw.chars(key_value_chars, draw.between(3, 20)), " ", true});
    } else {
      sample.items.push_back({std::string(harmless_words[draw.below(harmless_words.size())])});
    }
  }
  sample.sent_code =
      secret && !secret->sent_code.empty() ? secret->sent_code : draw.chars(code_chars, 8);

  sample.place = static_cast<Place>(draw.below(place_names.size()));
  const std::size_t at = secret ? target : draw.below(sample.items.size());
  Item& item = sample.items[at];
  const std::string control = draw_control(draw);
  switch (sample.place) {
    case Place::Before:
      if (at == 0) {
        item.text = control + item.text;
      } else {
        sample.items[at - 1].glue = control;
      }
      break;
    case Place::Inside:
      if (count_chars(item.text) > 1) {
        item.text =
            inserted_at_char(item.text, draw.between(1, count_chars(item.text) - 1), control);
      }
      break;
    case Place::After:
      if (at + 1 == sample.items.size()) {
        item.text += control;
      } else {
        item.glue = control;
      }
      break;
    case Place::Nowhere:
    case Place::Wraps: break;
  }
  // A word that nothing but a control character parts from a key word's value may join it.
  for (std::size_t i = 1; i < sample.items.size(); ++i) {
    const Item& before = sample.items[i - 1];
    if (before.may_go && before.glue != " ") sample.items[i].may_go = true;
  }
  for (const Item& each : sample.items) {
    sample.text += each.text;
    if (&each != &sample.items.back()) sample.text += each.glue;
  }
  if (sample.place == Place::Wraps) sample.text = wrapped(sample.text, draw);
  if (secret && draw.chance(30)) sample.max_chars = draw.between(1, count_chars(sample.text) + 10);
  return sample;
}

/// Whether the excerpt shows more of the secret side by side than it may.
bool shows_part(std::string_view excerpt, const Secret& secret) {
  const bool any_case = !secret.sent_code.empty();
  const std::string shown = any_case ? ascii_upper(excerpt) : std::string(excerpt);
  const std::string random = any_case ? ascii_upper(secret.random_part) : secret.random_part;
  for (std::size_t at = 0; at + max_shown_chars < random.size(); ++at) {
    if (shown.contains(random.substr(at, max_shown_chars + 1))) return true;
  }
  return false;
}

/// The first word that a harmless text has lost, if any.
std::optional<std::string> lost_word(std::string_view excerpt, const Sample& sample) {
  std::size_t from = 0;
  for (const Item& item : sample.items) {
    if (item.may_go) continue;
    std::string word;
    for (const TextPiece& piece : split_at_control_chars(item.text, EscapeSequence::Whole)) {
      if (!piece.is_control) word += piece.bytes;
    }
    const std::size_t found = excerpt.find(word, from);
    if (found == std::string_view::npos) return word;
    from = found + word.size();
  }
  return std::nullopt;
}

std::uint64_t seed_of_run() {
  // Another seed can be tried by hand; the tests themselves always take the same texts.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before any thread of the test starts.
  const char* chosen = std::getenv("BRISAL_REDACTION_SEED");
  return chosen ? parse_integer<std::uint64_t>(chosen).value_or(0) : 20241230;
}

TEST(Redact, ShowsNoPartOfASecretWhereverAControlCharacterStands) {
  constexpr int samples_of_each = 4000;
  constexpr int max_reported = 10;
  const std::uint64_t seed = seed_of_run();
  Draw draw(seed);
  int failures = 0;
  const auto report = [&](const Sample& sample, const std::string& excerpt, std::string_view what) {
    if (++failures > max_reported) return;
    ADD_FAILURE() << what << " where the control character stands "
                  << place_names[static_cast<std::size_t>(sample.place)] << ", seed " << seed
                  << ": " << write_json(Json(sample.text)) << " gives "
                  << write_json(Json(excerpt));
  };
  for (int round = 0; round < samples_of_each; ++round) {
    for (const auto& [kind, make] : secret_kinds) {
      const Secret secret = make(draw);
      const Sample sample = draw_sample(draw, &secret);
      const std::string written = written_code(sample.sent_code);
      const std::array<std::string_view, 2> sent{sample.sent_code, written};
      const std::string excerpt = redacted_excerpt(sample.text, sample.max_chars, sent);
      if (shows_part(excerpt, secret)) report(sample, excerpt, std::string(kind) + " shown");
    }
    const Sample harmless = draw_sample(draw, nullptr);
    const std::string written = written_code(harmless.sent_code);
    const std::array<std::string_view, 2> sent{harmless.sent_code, written};
    const std::string excerpt = redacted_excerpt(harmless.text, SIZE_MAX, sent);
    if (const auto lost = lost_word(excerpt, harmless)) report(harmless, excerpt, *lost + " lost");
  }
  EXPECT_EQ(failures, 0) << "seed " << seed;
}

}  // namespace
}  // namespace brisal_connector_core
