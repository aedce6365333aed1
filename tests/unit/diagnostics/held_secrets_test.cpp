// The connector's own secrets, held while random texts hide runs of their letters and digits with
// anything at all between them, sent through every way that a text leaves the program: the log, an
// excerpt of a site's answer, a site's kept name, the configuration's save and the diagnostics
// export. This room's tests link them all.
#include "redaction/held_secrets.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "base/text.hpp"
#include "config/config_file.hpp"
#include "diagnostics/report.hpp"
#include "redaction/redact.hpp"
#include "site/wordpress.hpp"
#include "support/draw.hpp"
#include "support/scripted_server.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

/// Secrets too short for a run, as a peer may send them: a ticket or token of one or a few letters,
/// or one that reads as a word of the texts around it.
std::string draw_short_secret(Draw& draw) {
  static const std::vector<std::string> words = {"t",    "e",    "edge",     "test",  "ticket",
                                                 "Ab3",  "k9-Z", "ticket-1", "e2e",   "x.y",
                                                 "Shop", "42",   "v1.2",     "Fehler"};
  if (draw.chance(50)) return words[draw.below(words.size())];
  std::string secret = draw.chars(alphanumeric, draw.between(1, held_secret_run - 1));
  if (secret.size() > 1 && draw.chance(30)) secret.insert(draw.between(1, secret.size() - 1), "-");
  return secret;
}

/// Each kind of secret that the connector holds, in the form that it has.
std::string draw_secret(Draw& draw) {
  switch (draw.below(8)) {
    case 0: return "bac_ct_" + draw.chars(base64url, 43);
    case 1: return "bac_gt_" + draw.chars(base64url, 43);
    case 2: return "eyJhIjoi" + draw.chars(base64, draw.between(40, 160)) + "==";
    case 3: return draw.chars(code_chars, 8);
    case 4: return "tkt_" + draw.chars(base64url, draw.between(16, 64));
    case 5: return draw.chars(base64, 43) + "=";
    // A credential that the owner typed, with punctuation between its letters.
    case 6: return draw.chars(alphanumeric, 6) + "." + draw.chars(alphanumeric, 9) + "/-x";
    default: return draw_short_secret(draw);
  }
}

bool is_short(std::string_view secret) {
  return static_cast<std::size_t>(std::ranges::count_if(secret, is_ascii_alphanumeric)) <
         held_secret_run;
}

/// What may stand between two letters or digits of a secret: anything but ASCII letters and
/// digits, and escape sequences, whose own letters and digits no screen shows.
std::string draw_noise(Draw& draw) {
  static const std::vector<std::string> pieces = {
      // Cut escape sequences, which take the letter after them as their end.
      "\x1b", "\x1b[", "\x1b[1;",
      // Whole ones of every form.
      "\x1b[31m", "\x1b[0m", "\x1b[38;5;208m", "\x1b[2J", "\x1b[K",
      "\x1b"
      "7",
      "\x1b"
      "8",
      "\x1b=", "\x1b(B", "\x1bN", "\x1b]0;Titel\a", "\x1b]8;;https://x.test\x1b\\",
      "\x1bPq#0\x1b\\", "\x1b_x1\x1b\\",
      "\x1b"
      "c",
      // Zero-width characters, direction marks, a soft hyphen, a combining mark.
      "\u200b", "\u200c", "\u200d", "\u2060", "\ufeff", "\u200e", "\u200f", "\u202a", "\u202e",
      "\u2066", "\u2069", "\u061c", "\u00ad", "\u0301",
      // White space and line breaks of every kind.
      " ", "  ", "\t", "\n", "\r\n", "\r", "\u00a0", "\u1680", "\u2003", "\u200a", "\u202f",
      "\u3000", "\u2028", "\u2029",
      // Punctuation, and letters and digits that are not ASCII.
      "-", "_", ".", ":", "/", ";", ",", "\"", "'", "=", "+", "(", ")", "[", "]", "*", "#", "~",
      "|", "\\", "@", "!", "?", "<", ">", "&", "%", "\u2013", "\u203a", "ä", "ß", "\u0435",
      "\u0663", "\uff58", "🍞"};
  switch (draw.below(4)) {
    case 0: {
      // Any C0 control but ESC, which stands above in its sequences, and DEL.
      const auto c = static_cast<char>(draw.chance(95) ? draw.below(0x20) : 0x7F);
      return c == '\x1b' ? std::string("\x7f") : std::string(1, c);
    }
    // Any C1 control, U+009B among them.
    case 1: return {static_cast<char>(0xC2), static_cast<char>(0x80 + draw.below(0x20))};
    default: return pieces[draw.below(pieces.size())];
  }
}

/// Noise that is no letter, digit or combining mark, so that a word beside it stands apart.
std::string draw_parting_noise(Draw& draw) {
  for (;;) {
    std::string noise = draw_noise(draw);
    static const RE2 part_of_word(R"([\pL\pN\pM])");
    if (!RE2::PartialMatch(noise, part_of_word)) return noise;
  }
}

std::string letters_of(std::string_view text) {
  std::string letters;
  for (const char c : text) {
    if (is_ascii_alphanumeric(c)) letters += ascii_lower(c);
  }
  return letters;
}

/// A run of the secret's letters and digits, of at least eight, in any case, with noise between
/// any two of them; or a short secret whole, in any case, apart from the words around it by noise
/// of any kind and a blank that every way out keeps.
std::string hidden_run(Draw& draw, std::string_view secret) {
  if (is_short(secret)) {
    const auto parting = [&] { return draw.chance(60) ? draw_parting_noise(draw) : std::string(); };
    return " " + parting() + draw.in_any_case(secret) + parting() + " ";
  }
  const std::string letters = letters_of(secret);
  const std::size_t length = draw.between(held_secret_run, letters.size());
  const std::size_t first = draw.below(letters.size() - length + 1);
  std::string hidden;
  for (std::size_t at = first; at < first + length; ++at) {
    if (at > first && draw.chance(40)) {
      for (std::size_t piece = draw.between(1, 3); piece > 0; --piece) hidden += draw_noise(draw);
    }
    const char c = letters[at];
    hidden += draw.chance(50) && is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return hidden;
}

constexpr std::array<std::string_view, 16> words{"Fehler",
                                                 "Anfrage",
                                                 "abgelehnt",
                                                 "Website",
                                                 "Bäckerei",
                                                 "llama3:8b",
                                                 "v1.2.3",
                                                 "—",
                                                 "42",
                                                 "https://example.org/wp-json/",
                                                 "edge.test",
                                                 "Ticket Shop",
                                                 "Ticket 1 Bakery",
                                                 "e2e",
                                                 "[REDACTED]",
                                                 "connector_id"};

/// Words, runs of other random letters and digits, and noise, around `middle`.
std::string around(Draw& draw, std::string_view middle) {
  std::string text;
  const auto add_some = [&] {
    for (std::size_t word = draw.below(4); word > 0; --word) {
      text += draw.chance(30) ? draw.chars(alphanumeric, draw.between(8, 24))
                              : std::string(words[draw.below(words.size())]);
      text += draw.chance(70) ? std::string(" ") : draw_noise(draw);
    }
  };
  add_some();
  text += middle;
  if (!middle.empty()) text += draw.chance(70) ? std::string(" ") : draw_noise(draw);
  add_some();
  return text;
}

/// The text's letters and digits as a screen shows them: without its whole escape sequences.
std::string shown_letters_of(std::string_view text) {
  static const RE2 escape_sequence(
      R"(\x1b(?:\[[0-?]*[ -/]*[@-~]|[\]PX^_][^\x07\x1b]*(?:\x07|\x1b\\)|[ -/]*[0-OQ-WYZ\\`-~]))");
  std::string shown(text);
  RE2::GlobalReplace(&shown, escape_sequence, "");
  return letters_of(shown);
}

/// The text without its whole escape sequences, and with every control character as a blank.
std::vector<std::string> readings_of(std::string_view text) {
  static const RE2 escape_sequence(
      R"(\x1b(?:\[[0-?]*[ -/]*[@-~]|[\]PX^_][^\x07\x1b]*(?:\x07|\x1b\\)|[ -/]*[0-OQ-WYZ\\`-~]))");
  static const RE2 control_char(R"([\x00-\x1f\x7f-\x{9f}])");
  std::vector<std::string> readings{std::string(text)};
  std::string shown(text);
  RE2::GlobalReplace(&shown, escape_sequence, " ");
  RE2::GlobalReplace(&shown, control_char, " ");
  readings.push_back(std::move(shown));
  return readings;
}

/// Where the short secret stands whole in the text, in any case, as a word of its own.
bool stands_whole(std::string_view text, std::string_view secret) {
  const RE2 whole("(?i)(?:^|[^\\pL\\pN\\pM])" + RE2::QuoteMeta(secret) + "(?:$|[^\\pL\\pN\\pM])");
  return std::ranges::any_of(readings_of(text), [&](const std::string& reading) {
    return RE2::PartialMatch(reading, whole);
  });
}

/// The first run of the secret's letters and digits that one of the readings holds, if any.
std::optional<std::string> first_run_in(std::initializer_list<std::string> readings,
                                        std::string_view secret) {
  const std::string letters = letters_of(secret);
  for (const std::string& reading : readings) {
    for (std::size_t at = 0; at + held_secret_run <= letters.size(); ++at) {
      if (reading.contains(letters.substr(at, held_secret_run))) {
        return letters.substr(at, held_secret_run);
      }
    }
  }
  return std::nullopt;
}

/// The first run of the secret that the text shows, in either reading, if any; for a short one,
/// the secret where it stands whole.
std::optional<std::string> shown_run(std::string_view text, std::string_view secret) {
  if (is_short(secret)) {
    return stands_whole(text, secret) ? std::optional<std::string>(secret) : std::nullopt;
  }
  return first_run_in({letters_of(text), shown_letters_of(text)}, secret);
}

/// Every text of a JSON value, keys as well.
void collect_texts(const Json& value, std::vector<std::string>& texts) {
  if (const auto text = json_text(&value)) texts.emplace_back(*text);
  if (const JsonArray* array = value.if_array()) {
    for (const Json& element : *array) collect_texts(element, texts);
  }
  if (const JsonObject* object = value.if_object()) {
    for (const auto& member : *object) {
      texts.emplace_back(member.key());
      collect_texts(member.value(), texts);
    }
  }
}

/// Each way out of the program, as it treats one text.
class WaysOut {
 public:
  WaysOut() {
    set_log_output(LogFilter::standard(), [this](std::string_view line) { line_ = line; });
  }
  WaysOut(const WaysOut&) = delete;
  WaysOut& operator=(const WaysOut&) = delete;
  ~WaysOut() { set_log_output(*LogFilter::parse("off"), nullptr); }

  /// What leaves by each way, by its name; what the log writes in quotes is read back as well.
  /// The configuration, the export and the kept name cost a file, a process that tells the
  /// system's version and a pairing, so they are taken only for `every_way`.
  std::vector<std::pair<std::string_view, std::string>> send(std::string_view text,
                                                             bool every_way) {
    std::vector<std::pair<std::string_view, std::string>> out;
    out.emplace_back("excerpt", redacted_excerpt(text, 200));
    log_warn("site", "refused", {{"message", text}});
    // The time stamp differs from line to line.
    out.emplace_back("log line", line_.substr(std::min<std::size_t>(line_.size(), 27)));
    const auto quoted = line_.find(" message=");
    const auto field = parse_json(trim_ascii(line_.substr(quoted + 9)));
    out.emplace_back("log field", field && field->is_string() ? *json_text(&*field) : "unread");
    const Json window = mask_held_secrets_in(JsonObject{{text, text}});
    const auto& member = *window.as_object().begin();
    out.emplace_back("window key", member.key());
    out.emplace_back("window value", json_text(&member.value()).value_or("unread"));
    if (!every_way) return out;

    Config config{.connector_id = "c1"};
    config.sites.push_back({.site_url = "https://a.test/", .site_name = std::string(text)});
    const auto saved = save_config(folder_ / "config.json", config);
    out.emplace_back("saved configuration",
                     saved ? file_content(folder_ / "config.json") : "refused");

    DiagnosticsInput input;
    // The log's line as it wrote it, which was redacted then, without its time stamp.
    input.log_lines = {std::string(trim_ascii(out[1].second))};
    input.status.site = {.last_error = std::string(text)};
    Json report = build_diagnostics_report(input);
    report.as_object().erase("generated_at");
    std::vector<std::string> texts;
    collect_texts(report, texts);
    for (std::string& each : texts) out.emplace_back("export", std::move(each));

    out.emplace_back("kept name", claim_with_name(text));
    return out;
  }

 private:
  std::string claim_with_name(std::string_view name) {
    const JsonObject reply{{"connector_token", "bac_ct_" + std::string(43, 'Q')},
                           {"heartbeat_url", site_.origin() + "/heartbeat"},
                           {"rotate_url", site_.origin() + "/rotate"},
                           {"unpair_url", site_.origin() + "/unpair"},
                           {"e2e", true},
                           {"provisioning", JsonObject{{"mode", "none"}}},
                           {"site", JsonObject{{"name", name}}}};
    site_.reply(200, R"({"namespaces":["brisal-ai-connector/v1"]})");
    site_.reply(200, write_json(reply));
    const auto request = parse_pairing_request(site_.origin() + "/", "ABC7K92P", true);
    const auto claimed = loop_.run(claim_site(*request, {.connector_id = "c1"}, {{}, {}, true}));
    return claimed ? claimed->site.site_name : "unpaired: " + claimed.error().code;
  }

  std::string line_;
  TempFolder folder_;
  EventLoop loop_;
  ScriptedServer site_;
};

/// The ways out that judge a text, which no short secret may sway, since any word may be one.
bool judges(std::string_view way) {
  return way == "saved configuration" || way == "kept name" || way == "window key";
}

TEST(HeldSecrets, NoWayOutShowsARunOfOneWhateverStandsBetweenItsLetters) {
  constexpr int samples = 1500;
  constexpr int max_reported = 10;
  const std::uint64_t seed = seed_of_run("BRISAL_HELD_SECRETS_SEED", 20261230);
  Draw draw(seed);
  WaysOut ways_out;
  int failures = 0;
  for (int round = 0; round < samples; ++round) {
    std::vector<std::string> secrets(draw.between(1, 3));
    std::vector<HeldSecret> held;
    for (std::string& secret : secrets) {
      secret = draw_secret(draw);
      held.emplace_back(secret);
    }
    const std::string& hidden = secrets[draw.below(secrets.size())];
    const std::string text = around(draw, hidden_run(draw, hidden));
    for (const auto& [way, out] : ways_out.send(text, round % 10 == 0)) {
      // A short secret may be any word, so nothing that judges a text, nor a key, which is most
      // often a name of the program's own, refuses or masks one.
      if (judges(way) && is_short(hidden)) continue;
      const auto shown = shown_run(out, hidden);
      if (shown && ++failures <= max_reported) {
        ADD_FAILURE() << way << " shows " << *shown << " of " << hidden << ", seed " << seed << ": "
                      << write_json(Json(text)) << " gives "
                      << write_json(Json(out)).substr(0, 400);
      }
    }
  }
  EXPECT_EQ(failures, 0) << "seed " << seed;
}

TEST(HeldSecrets, ATextWithoutOneLeavesAsThePatternsAloneLeaveIt) {
  constexpr int samples = 600;
  const std::uint64_t seed = seed_of_run("BRISAL_HELD_SECRETS_SEED", 20261230);
  Draw draw(seed);
  WaysOut ways_out;
  int failures = 0;
  int compared = 0;
  for (int round = 0; round < samples; ++round) {
    const std::string text = around(draw, draw.chars(alphanumeric, draw.between(8, 40)));
    const bool every_way = round % 10 == 0;
    const auto alone = ways_out.send(text, every_way);
    std::vector<std::string> secrets(draw.between(1, 3));
    for (std::string& secret : secrets) secret = draw_secret(draw);
    if (draw.chance(50)) secrets.front() = draw_short_secret(draw);
    if (std::ranges::any_of(secrets, [&](const auto& secret) {
          return !is_short(secret) && shown_run(text, secret).has_value();
        })) {
      continue;
    }
    // A short secret may stand whole in a text by chance, or be one of its words, and is masked
    // there; but nothing that judges a text refuses it.
    const bool stands_in_text = std::ranges::any_of(secrets, [&](const auto& secret) {
      return is_short(secret) && stands_whole(text, secret);
    });
    const std::vector<HeldSecret> held(secrets.begin(), secrets.end());
    const auto beside_secrets = ways_out.send(text, every_way);
    JsonArray listed(secrets.begin(), secrets.end());
    for (std::size_t way = 0; way < std::min(alone.size(), beside_secrets.size()); ++way) {
      if (stands_in_text && !judges(alone[way].first)) continue;
      ++compared;
      if (alone[way] != beside_secrets[way] && ++failures <= 10) {
        ADD_FAILURE() << alone[way].first << " of " << write_json(Json(text)) << ", seed " << seed
                      << ", is " << write_json(Json(alone[way].second)).substr(0, 400)
                      << " alone and "
                      << write_json(Json(beside_secrets[way].second)).substr(0, 400)
                      << " beside held secrets " << write_json(Json(listed));
      }
    }
    EXPECT_EQ(alone.size(), beside_secrets.size());
  }
  EXPECT_EQ(failures, 0) << "seed " << seed;
  EXPECT_GT(compared, samples) << "too few texts compared to hold the property";
}

// Where a short secret stands whole as a screen shows it: format characters inside it are nothing,
// a combining mark before it sits on what stands before, and an escape sequence that a terminal
// reads is no letter of a word. Beside each, the text in which it does not stand whole.
TEST(HeldSecrets, FindsAShortOneWholeAsAScreenShowsIt) {
  const std::string secret = "Qm7x2Kp";
  const std::pair<std::string, bool> cases[] = {
      {"Fehler Qm7\u200bx2Kp Ende", true},
      {"Fehler Qm7\u200cx2Kp Ende", true},
      {"Fehler Qm7\u200dx2\u2060Kp Ende", true},
      {"Fehler Qm7\u180ex2Kp Ende", true},
      {"Fehler Qm7x\u00ad2Kp Ende", true},
      {"Fehler \u200bQm7x2Kp\ufeff Ende", true},
      {"Fehler Qm7\u200bx2Kp\x01 Ende", true},
      {"Fehler Qm7\u200bx2Kpa Ende", false},
      {"Fehler\u200bQm7x2Kp Ende", true},
      {"Fehler \u0301Qm7x2Kp Ende", true},
      {"Fehler \u0301\u0327Qm7x2Kp Ende", true},
      {"\u0301Qm7x2Kp Ende", true},
      {"Fehler e\u0301Qm7x2Kp Ende", false},
      {"Fehler Qm7x2Kp\u0301 Ende", false},
      {"Fehler \x1bxQm7x2Kp Ende", true},
      {"Fehler \x1b(BQm7x2Kp Ende", true},
      {"Fehler \x1b"
       "7Qm7x2Kp Ende",
       true},
      {"Fehler \x1bxQm7x2Kpx Ende", false},
  };
  WaysOut ways_out;
  const HeldSecret held(secret);
  for (const auto& [text, masked] : cases) {
    for (const auto& [way, out] : ways_out.send(text, true)) {
      // Of the export, the site's error and the log's line hold the text.
      if (judges(way) || (way == "export" && !out.contains("Ende"))) continue;
      // What the way out leaves of the text, without what it reads as nothing.
      std::string shown(out);
      RE2::GlobalReplace(&shown, "\u200b|\u200c|\u200d|\u2060|\u180e|\u00ad", "");
      EXPECT_EQ(!shown.contains(secret), masked)
          << way << " of " << write_json(Json(text)) << " gives " << write_json(Json(out));
    }
  }
}

/// A held secret's first run of letters and digits that the text shows with each mark counting as
/// nothing between the letters that it parts: as the text has them, and as a screen shows them,
/// where an escape sequence before a mark may take its opening bracket.
std::optional<std::string> run_through_marks(std::string_view text, std::string_view secret) {
  std::string shown(text);
  static const RE2 escape_sequence(
      R"(\x1b(?:\[[0-?]*[ -/]*[@-~]|[\]PX^_][^\x07\x1b]*(?:\x07|\x1b\\)|[ -/]*[0-~]))");
  RE2::GlobalReplace(&shown, escape_sequence, "");
  // An ESC before a mark may read as a control sequence that ends in its first letter.
  RE2::GlobalReplace(&shown, R"(\[?R?EDACTED\])", "");
  std::string as_written(text);
  RE2::GlobalReplace(&as_written, R"(\[REDACTED\])", "");
  return first_run_in({letters_of(as_written), letters_of(shown)}, secret);
}

/// Each secret split around the ones after it, glued to them or apart by noise.
std::string nested(Draw& draw, std::span<const std::string> secrets) {
  if (secrets.size() == 1) return secrets.front();
  const std::string& outer = secrets.front();
  const std::size_t cut = draw.between(1, outer.size() - 1);
  const auto gap = [&] { return draw.chance(50) ? std::string() : draw_noise(draw); };
  return outer.substr(0, cut) + gap() + nested(draw, secrets.subspan(1)) + gap() +
         outer.substr(cut);
}

TEST(HeldSecrets, NoWayOutShowsARunOfOneNestedInOthersAtAnyDepth) {
  constexpr int samples_per_depth = 60;
  constexpr int max_reported = 10;
  const std::uint64_t seed = seed_of_run("BRISAL_HELD_SECRETS_SEED", 20261230);
  Draw draw(seed);
  WaysOut ways_out;
  int failures = 0;
  for (std::size_t depth = 1; depth <= 8; ++depth) {
    for (int sample = 0; sample < samples_per_depth; ++sample) {
      // Each split around the next, a pairing code at the core; or all glued in a chain, where
      // each one's end may read as the next one's start.
      std::vector<std::string> secrets;
      while (secrets.size() + 1 < depth) {
        std::string secret = draw_secret(draw);
        if (!is_short(secret)) secrets.push_back(std::move(secret));
      }
      secrets.push_back(draw.chars(code_chars, 8));
      const std::vector<HeldSecret> held(secrets.begin(), secrets.end());
      std::string middle;
      if (draw.chance(25)) {
        for (const std::string& secret : secrets) middle += secret;
      } else {
        middle = nested(draw, secrets);
      }
      const std::string text = "Fehler " + middle + " Ende";
      for (const auto& [way, out] : ways_out.send(text, sample % 5 == 0)) {
        for (const std::string& secret : secrets) {
          const auto shown = run_through_marks(out, secret);
          if (shown && ++failures <= max_reported) {
            ADD_FAILURE() << way << " shows " << *shown << " of " << secret << " at depth " << depth
                          << ", seed " << seed << ": " << write_json(Json(text)) << " gives "
                          << write_json(Json(out)).substr(0, 400);
          }
        }
        const bool whole_text = way == "excerpt" || way == "log field" || way == "window value";
        if (whole_text && !out.ends_with(" Ende")) {
          ADD_FAILURE() << way << " loses the words around " << write_json(Json(text)) << ", held "
                        << write_json(Json(JsonArray(secrets.begin(), secrets.end()))) << ": "
                        << write_json(Json(out)).substr(0, 400);
        }
      }
    }
  }
  EXPECT_EQ(failures, 0) << "seed " << seed;
}

}  // namespace
}  // namespace brisal_connector_core
