// Takes secrets out of text before it reaches a log, a report or the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace brisal_connector_core {

[[nodiscard]] std::string redact_text(std::string_view text);
/// Redacts every string value at any depth; keys stay as they are.
[[nodiscard]] Json redact_json(Json value);
/// Whether the text holds a token. Pairing codes and key-word values are too vague to count.
[[nodiscard]] bool looks_like_secret(std::string_view text);
/// Whether a key or a text at any depth of the value holds a token as it stands, or once its
/// control characters are gone. Its JSON text alone cannot tell: there a control character becomes
/// an escape that runs into the token behind it, and still splits a token that it split.
[[nodiscard]] bool any_text_looks_like_secret(const Json& value);
/// Whether a JSON text that holds this one as a string looks as if it held a token, as the
/// configuration's save tests it: "Authorization=" does so only once its closing quote follows.
[[nodiscard]] inline bool looks_like_secret_once_quoted(std::string_view text) {
  const Json quoted(text);
  return looks_like_secret(write_json(quoted)) || any_text_looks_like_secret(quoted);
}
/// A text from outside, fit to be shown and logged: redacted, without its control characters,
/// redacted again, and cut to its first `max_chars`. A control character may be all that shows
/// where a token begins, and dropping it can join the parts of one, so the patterns see the text
/// both with and without; the cut comes last, so that it cannot leave a token too short for them.
[[nodiscard]] std::string redacted_excerpt(std::string_view text, std::size_t max_chars);

}  // namespace brisal_connector_core
