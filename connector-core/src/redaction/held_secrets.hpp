// The connector's own secrets that it holds at the moment, known by what they are, so that no text
// that leaves the program shows one: no 8 of a secret's letters and digits side by side, in any
// case, whatever stands between them. A shorter secret cannot be told from ordinary text once
// anything stands between its letters; it is masked where it stands whole, and judges nothing.
// Each is held where it is loaded, received, created or sent, and forgotten when it goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "redaction/readings.hpp"

namespace brisal_connector_core {

/// How many of a secret's letters and digits may show side by side at most, less one. A secret
/// with fewer is found only whole.
inline constexpr std::size_t held_secret_run = 8;

/// What a text shows in place of each run of what was masked or redacted.
inline constexpr std::string_view redacted_mark = "[REDACTED]";

/// Holds `value` under `name`, in place of what the name held; an empty value forgets the name.
void hold_secret(std::string_view name, std::string_view value);
void forget_secret(std::string_view name);

/// A secret held for as long as this lives.
class [[nodiscard]] HeldSecret {
 public:
  HeldSecret() = default;
  explicit HeldSecret(std::string_view value);
  HeldSecret(HeldSecret&& other) noexcept : name_(std::move(other.name_)) { other.name_.clear(); }
  HeldSecret& operator=(HeldSecret other) noexcept {
    name_.swap(other.name_);
    return *this;
  }
  HeldSecret(const HeldSecret&) = delete;
  ~HeldSecret();

 private:
  std::string name_;
};

/// Which held secrets a text is searched for.
enum class HeldSecretReach {
  /// The runs of those long enough to have one.
  Runs,
  /// Also each short one where it stands whole: where a text is read, not in the program's own
  /// names or in what it has written, whose escapes may spell one.
  RunsAndWholeShortOnes,
};

/// Where the text shows a held secret, in order and apart: each span runs from the first to the
/// last character of a run of `held_secret_run` letters and digits that a held secret has side by
/// side, in any case, or covers a shorter secret that stands whole, in any case, with no letter or
/// digit right before or after it, nor under the combining marks before it. The text is read as it
/// is, and again without its control characters and escape sequences, whose letters and digits a
/// screen does not show, as what is shown keeps them and as a terminal reads them; a short secret
/// also without the format characters, such as zero-width spaces, that a screen does not show. The
/// mark of what was masked is never read, and counts as nothing between the letters and digits that
/// it parts: a secret split around another one is found at any depth.
[[nodiscard]] std::vector<TextSpan> find_held_secrets(
    std::string_view text, HeldSecretReach reach = HeldSecretReach::RunsAndWholeShortOnes);
/// The spans that will be masked already, such as a token's, merged with those of the held
/// secrets that the text shows once they are masked.
[[nodiscard]] std::vector<TextSpan> find_held_secrets_beside(std::string_view text,
                                                             std::vector<TextSpan> masked,
                                                             HeldSecretReach reach);
/// Whether the text shows a run of a held secret. A short one may be an ordinary word, and counts
/// only where a text is masked, so that no judgement refuses a word for it.
[[nodiscard]] bool shows_held_secret(std::string_view text);
/// The text with `redacted_mark` in place of each run of spans that `find_held_secrets` gives.
[[nodiscard]] std::string mask_held_secrets(std::string_view text);
/// Masks every text at any depth; keys, most often the program's own names, only of the runs.
[[nodiscard]] Json mask_held_secrets_in(Json value);

}  // namespace brisal_connector_core
