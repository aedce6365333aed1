#include "base/redact.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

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
    if (!pattern.ok()) {
      // Nothing is left to report a failed write to.
      (void)std::fputs("gültiges Redaktionsmuster\n", stderr);
      std::abort();
    }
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

bool looks_like_secret_either_way(std::string_view text) {
  return looks_like_secret(text) || looks_like_secret(strip_control_chars(text));
}

}  // namespace

std::string redact_text(std::string_view text) {
  std::string redacted(text);
  for (const Rule& rule : redaction_patterns()) {
    if (rule.use == Use::TestOnly) continue;
    for (int pass = 0; pass < rule.passes; ++pass) {
      if (RE2::GlobalReplace(&redacted, rule.pattern, rule.replacement) == 0) break;
    }
  }
  return redacted;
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

bool any_text_looks_like_secret(const Json& value) {
  if (const auto text = json_text(&value)) return looks_like_secret_either_way(*text);
  if (const JsonArray* array = value.if_array()) {
    return std::ranges::any_of(*array, any_text_looks_like_secret);
  }
  if (const JsonObject* object = value.if_object()) {
    return std::ranges::any_of(*object, [](const auto& member) {
      return looks_like_secret_either_way(member.key()) ||
             any_text_looks_like_secret(member.value());
    });
  }
  return false;
}

std::string redacted_excerpt(std::string_view text, std::size_t max_chars) {
  return std::string(first_chars(redact_text(strip_control_chars(redact_text(text))), max_chars));
}

}  // namespace brisal_connector_core
