// Takes secrets out of text before it reaches a log, a report or the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/log.hpp"

namespace brisal_connector_core {

/// Redacts the secrets that the patterns know, and every run of one that the connector holds (see
/// held_secrets.hpp), whatever stands between its letters and digits: for a text that the program
/// has written, whose names and escapes may spell a short one, which goes where a text is read.
[[nodiscard]] std::string redact_text(std::string_view text);

enum class ControlChars { Kept, Dropped };
/// Redacts a text whose control characters may split a token, stand where one begins, or join its
/// parts once they are gone. The patterns see the text with each control character as a blank,
/// and without them, an escape sequence counting as one as the text holds it, and also as its
/// first character alone, as itself without its final character, and as a control sequence at its
/// widest; whatever one of these views shows of a secret goes. The control characters that no
/// secret touches stay or go as asked.
[[nodiscard]] std::string redact_text_across_controls(std::string_view text, ControlChars controls);
/// Redacts every string value at any depth across its control characters, which stay; keys stay as
/// they are.
[[nodiscard]] Json redact_json(Json value);
/// Redacts the log's own lines, which were redacted as they were written, as `redact_json` does,
/// but without looking for short held secrets whole: the program's own words, levels and times
/// would be taken for one.
[[nodiscard]] Json redact_log_lines(Json lines);
/// Whether the text holds a token or a held secret. Pairing codes and key-word values are too vague
/// to count.
[[nodiscard]] bool looks_like_secret(std::string_view text);
/// Whether one of the views that `redact_text_across_controls` takes of the text shows a token, or
/// the text shows a held secret.
[[nodiscard]] bool shows_secret_across_controls(std::string_view text);
/// Whether a key or a text at any depth of the value holds a token in one of the views that
/// `redact_text_across_controls` takes. Its JSON text alone cannot tell: there a control character
/// becomes an escape that runs into the token behind it, and still splits a token that it split.
[[nodiscard]] bool any_text_looks_like_secret(const Json& value);
/// Whether a JSON text that holds this one as a string looks as if it held a token, as the
/// configuration's save tests it: "Authorization=" does so only once its closing quote follows.
[[nodiscard]] inline bool looks_like_secret_once_quoted(std::string_view text) {
  const Json quoted(text);
  return looks_like_secret(write_json(quoted)) || any_text_looks_like_secret(quoted);
}
/// A text from outside, fit to be shown and logged: redacted across its control characters,
/// without them, and cut to its first `max_chars`. The cut comes last, so that it cannot leave a
/// token too short for the patterns.
[[nodiscard]] std::string redacted_excerpt(std::string_view text, std::size_t max_chars);

/// Sends every later event of the process to `output`, each text field redacted across its control
/// characters, which stay, and each line as `redact_text` redacts it. Until then, events are
/// dropped.
void set_log_output(LogFilter filter, LogOutput output);

}  // namespace brisal_connector_core
