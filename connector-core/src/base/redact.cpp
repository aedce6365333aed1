#include "base/redact.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace brisal_connector_core {
namespace {

/// Patterns write "<space>" inside a class for Unicode white space, since RE2's `\s` is ASCII.
std::string spell_out_space(std::string pattern) {
  constexpr std::string_view space =
      R"(\\t-\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000})";
  RE2::GlobalReplace(&pattern, "<space>", space);
  return pattern;
}

enum class Finds { Token, Suspect };

struct Rule {
  Rule(Finds what, const char* expression, const char* rewrite, int pass_count = 1)
      : finds(what),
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

  Finds finds;
  RE2 pattern;
  const char* replacement;
  int passes;
};

const auto& redaction_patterns() {
  using enum Finds;
  static const std::array rules{
      Rule(Token, R"(bac_[a-z]{2}_[A-Za-z0-9_\-]{4,})", "[REDACTED]"),
      Rule(Token,
           R"((?i)(authorization[<space>]*[:=][<space>]*)(bearer|basic)?[<space>]*[^<space>,;]+)",
           R"(\1[REDACTED])"),
      Rule(Token, R"((?i)bearer[<space>]+[A-Za-z0-9._~+/\-]{8,}=*)", "[REDACTED]"),
      // Standard base64 too, as in a tunnel token: "+", "/" and at most two "=" of padding.
      Rule(Token, R"(eyJ[A-Za-z0-9_\-+/]{8,}(\.[A-Za-z0-9_\-+/]+)*={0,2})", "[REDACTED]"),
      // A pairing code uses up the character after it, which its neighbour needs before it: the
      // second pass takes the codes that the first had to skip.
      Rule(Suspect, R"((^|[^A-Za-z0-9-])[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}($|[^A-Za-z0-9-]))",
           R"(\1[REDACTED]\2)", 2),
      // The log writes a text field in quotes.
      Rule(Suspect,
           R"((?i)(sig|nonce|ticket|token|secret|code)([<space>]*[=:][<space>]*"?))"
           R"([A-Za-z0-9_\-+/=]{6,})",
           R"(\1\2[REDACTED])"),
  };
  return rules;
}

}  // namespace

std::string redact_text(std::string_view text) {
  std::string redacted(text);
  for (const Rule& rule : redaction_patterns()) {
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
    return rule.finds == Finds::Token && RE2::PartialMatch(text, rule.pattern);
  });
}

}  // namespace brisal_connector_core
