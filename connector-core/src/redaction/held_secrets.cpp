#include "redaction/held_secrets.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "base/guarded.hpp"
#include "base/secret.hpp"
#include "base/text.hpp"
#include "redaction/readings.hpp"

namespace brisal_connector_core {
namespace {

static_assert(held_secret_run == sizeof(std::uint64_t), "a run is packed into one word");

constexpr int bits_per_char = 8;

/// Adds a letter or digit, in lower case, to the last ones read, the newest in the lowest byte.
constexpr std::uint64_t shifted_in(std::uint64_t packed, char c) {
  return (packed << bits_per_char) | static_cast<unsigned char>(ascii_lower(c));
}

/// Every run of the held secrets, packed, to look up while a text is read, and the secrets too
/// short for a run, which are looked for whole.
class RunIndex {
 public:
  explicit RunIndex(const std::map<std::string, SecretText, std::less<>>& secrets) {
    std::size_t count = 0;
    for (const auto& [name, value] : secrets) {
      const auto letters = std::ranges::count_if(value.view(), is_ascii_alphanumeric);
      count += static_cast<std::size_t>(
          std::max<std::ptrdiff_t>(letters - std::ptrdiff_t{held_secret_run} + 1, 0));
    }
    // Reserved once, so that no copy of a run is left behind in memory that the vector let go.
    runs_.reserve(count);
    for (const auto& [name, value] : secrets) add(value.view());
    std::ranges::sort(runs_);
    runs_.erase(std::ranges::unique(runs_).begin(), runs_.end());
    for (const std::uint64_t run : runs_) {
      filter_[slot(run) / 64] |= std::uint64_t{1} << (slot(run) % 64);
    }
  }
  RunIndex(const RunIndex&) = delete;
  RunIndex& operator=(const RunIndex&) = delete;
  ~RunIndex() {
    wipe(runs_.data(), runs_.capacity() * sizeof(std::uint64_t));
    wipe(filter_.data(), sizeof filter_);
  }

  [[nodiscard]] bool has_runs() const { return !runs_.empty(); }
  [[nodiscard]] bool contains(std::uint64_t run) const {
    // Nearly every run of a text is no secret's, and most are told so by one bit.
    return ((filter_[slot(run) / 64] >> (slot(run) % 64)) & 1) != 0 &&
           std::ranges::binary_search(runs_, run);
  }
  /// In lower case.
  [[nodiscard]] std::span<const SecretText> short_secrets() const { return short_secrets_; }

 private:
  static constexpr std::size_t filter_bits = std::size_t{1} << 16;

  static std::size_t slot(std::uint64_t run) {
    constexpr std::uint64_t spread = 0x9E3779B97F4A7C15;
    return static_cast<std::size_t>((run * spread) >> 48);
  }

  void add(std::string_view secret) {
    std::uint64_t packed = 0;
    std::size_t letters = 0;
    for (const char c : secret) {
      if (!is_ascii_alphanumeric(c)) continue;
      packed = shifted_in(packed, c);
      if (++letters >= held_secret_run) runs_.push_back(packed);
    }
    // One without letters or digits would mask nothing but punctuation.
    if (letters == 0 || letters >= held_secret_run) return;
    SecretText lower(secret);
    for (char& c : std::span(lower.data(), lower.size())) c = ascii_lower(c);
    if (std::ranges::find(short_secrets_, lower) == short_secrets_.end()) {
      short_secrets_.push_back(std::move(lower));
    }
  }

  std::vector<std::uint64_t> runs_;
  std::vector<SecretText> short_secrets_;
  std::array<std::uint64_t, filter_bits / 64> filter_{};
};

struct Registry {
  std::map<std::string, SecretText, std::less<>> secrets;
  /// Built anew at each change, and shared with the readers, which never wait for a change.
  std::shared_ptr<const RunIndex> index;

  void changed() { index = secrets.empty() ? nullptr : std::make_shared<const RunIndex>(secrets); }
};

Guarded<Registry>& registry() {
  static Guarded<Registry> held;
  return held;
}

std::shared_ptr<const RunIndex> current_index() { return registry().lock()->index; }

/// Reads the letters and digits of the text's pieces other than its control characters in turn,
/// as one text, and calls `found` with each span of the text that shows a run of the index. The
/// mark of what was masked before is not read: it is a name of the program's own, and its letters
/// would join those on either side.
void scan(std::string_view text, auto pieces, const RunIndex& index, auto found) {
  std::array<std::size_t, held_secret_run> offsets{};
  std::uint64_t packed = 0;
  std::size_t letters = 0;
  while (const auto part = pieces.next()) {
    if (part->is_control) continue;
    const auto first = static_cast<std::size_t>(part->bytes.data() - text.data());
    for (std::size_t at = first; at < first + part->bytes.size(); ++at) {
      if (text[at] == redacted_mark.front() &&
          part->bytes.substr(at - first).starts_with(redacted_mark)) {
        at += redacted_mark.size() - 1;
        continue;
      }
      if (!is_ascii_alphanumeric(text[at])) continue;
      packed = shifted_in(packed, text[at]);
      offsets[letters % held_secret_run] = at;
      if (++letters >= held_secret_run && index.contains(packed)) {
        found(TextSpan{offsets[(letters - held_secret_run) % held_secret_run], at + 1});
      }
    }
  }
}

/// Calls `found` with each span of the text where a short secret stands whole, in any case, as a
/// word of its own. Fewer letters and digits than a run cannot be told from ordinary text once
/// anything stands between them.
void find_whole(std::string_view text, std::span<const SecretText> secrets, auto found) {
  const auto same_letter = [](char left, char right) {
    return ascii_lower(left) == ascii_lower(right);
  };
  const auto lower_hash = [](char c) { return std::hash<char>{}(ascii_lower(c)); };
  for (const SecretText& secret : secrets) {
    const std::boyer_moore_horspool_searcher searcher(secret.view().begin(), secret.view().end(),
                                                      lower_hash, same_letter);
    for (std::size_t from = 0; from < text.size();) {
      const auto [first, last] =
          searcher(text.begin() + static_cast<std::ptrdiff_t>(from), text.end());
      if (first == last) break;
      const TextSpan span{static_cast<std::size_t>(first - text.begin()),
                          static_cast<std::size_t>(last - text.begin())};
      if (stands_apart(text, span)) found(span);
      from = span.first + 1;
    }
  }
}

/// How a screen reads a text's escape sequences: as what is shown keeps them, and as a terminal
/// reads them.
constexpr std::array shown_readings{EscapeSequence::Whole, EscapeSequence::Terminal};

/// The spans of every reading, in order.
std::vector<TextSpan> find_in_readings(std::string_view text, const RunIndex& index,
                                       HeldSecretReach reach) {
  std::vector<TextSpan> spans;
  const auto add = [&](TextSpan span) { spans.push_back(span); };
  const bool whole_short_ones =
      reach == HeldSecretReach::RunsAndWholeShortOnes && !index.short_secrets().empty();
  if (index.has_runs()) scan(text, OnePieceReader(text), index, add);
  if (whole_short_ones) find_whole(text, index.short_secrets(), add);
  // A screen shows no control character, nor the letters and digits of an escape sequence, which
  // a stray ESC may take or leave: what stands on either side of one reads as one, or as two words.
  const bool escapes = text.contains('\x1b');
  if (escapes && index.has_runs()) {
    for (const EscapeSequence shown : shown_readings)
      scan(text, ControlCharReader(text, shown), index, add);
  }
  // A short secret stands whole on a screen, which shows neither control characters nor format
  // characters, and reads an escape sequence as what is shown keeps it, and as a terminal does.
  if (whole_short_ones && (has_control_chars(text) || has_format_chars(text))) {
    for_each_view(text, shown_readings, FormatCharsAs::Nothing, [&](const TextView& view) {
      find_whole(view.text, index.short_secrets(), [&](TextSpan span) { add(view.in_text(span)); });
    });
  }
  // Runs that overlap grow into one span, so that a long copy is one span.
  return merge_overlapping(std::move(spans));
}

/// The spans of `masked`, with those of every held secret that shows once they are masked: a
/// secret split around another one, or around a token, shows when the mark stands between its
/// parts, which counts as nothing between the letters and digits that it parts.
std::vector<TextSpan> find_at_any_depth(std::string_view text, const RunIndex& index,
                                        HeldSecretReach reach, std::vector<TextSpan> masked) {
  std::vector<TextSpan> found = find_in_readings(text, index, reach);
  found.insert(found.end(), masked.begin(), masked.end());
  return find_around_blanked(text, std::move(found), [&](std::string_view blanked) {
    return find_in_readings(blanked, index, reach);
  });
}

std::string mask(std::string_view text, HeldSecretReach reach) {
  const std::vector<TextSpan> spans = find_held_secrets(text, reach);
  if (spans.empty()) return std::string(text);
  std::string masked;
  std::size_t copied = 0;
  for (const TextSpan& span : spans) {
    masked.append(text.substr(copied, span.first - copied)).append(redacted_mark);
    copied = span.last;
  }
  return masked.append(text.substr(copied));
}

std::atomic<std::uint64_t> scoped_names{0};

}  // namespace

void hold_secret(std::string_view name, std::string_view value) {
  if (value.empty()) {
    forget_secret(name);
    return;
  }
  auto held = registry().lock();
  if (const auto found = held->secrets.find(name);
      found != held->secrets.end() && found->second.view() == value) {
    return;
  }
  held->secrets.insert_or_assign(std::string(name), SecretText(value));
  held->changed();
}

void forget_secret(std::string_view name) {
  auto held = registry().lock();
  const auto found = held->secrets.find(name);
  if (found == held->secrets.end()) return;
  held->secrets.erase(found);
  held->changed();
}

HeldSecret::HeldSecret(std::string_view value) {
  if (value.empty()) return;
  name_ = fmt::format("held:{}", scoped_names.fetch_add(1, std::memory_order_relaxed));
  hold_secret(name_, value);
}

HeldSecret::~HeldSecret() {
  if (!name_.empty()) forget_secret(name_);
}

std::vector<TextSpan> find_held_secrets(std::string_view text, HeldSecretReach reach) {
  return find_held_secrets_beside(text, {}, reach);
}

std::vector<TextSpan> find_held_secrets_beside(std::string_view text, std::vector<TextSpan> masked,
                                               HeldSecretReach reach) {
  const auto index = current_index();
  if (!index) return merge_overlapping(std::move(masked));
  return find_at_any_depth(text, *index, reach, std::move(masked));
}

bool shows_held_secret(std::string_view text) {
  // The first pass tells: a secret shows at depth only where another one shows around it.
  const auto index = current_index();
  return index && !find_in_readings(text, *index, HeldSecretReach::Runs).empty();
}

std::string mask_held_secrets(std::string_view text) {
  return mask(text, HeldSecretReach::RunsAndWholeShortOnes);
}

Json mask_held_secrets_in(Json value) {
  if (const auto text = json_text(&value)) {
    if (!find_held_secrets(*text).empty()) value = std::string_view(mask_held_secrets(*text));
  } else if (JsonArray* array = value.if_array()) {
    for (Json& element : *array) element = mask_held_secrets_in(std::move(element));
  } else if (JsonObject* object = value.if_object()) {
    JsonObject masked;
    for (auto& member : *object) {
      // A key is most often a name of the program's own, which a short secret may spell.
      masked.emplace(mask(member.key(), HeldSecretReach::Runs),
                     mask_held_secrets_in(std::move(member.value())));
    }
    *object = std::move(masked);
  }
  return value;
}

}  // namespace brisal_connector_core
