#include "base/held_secrets.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "base/guarded.hpp"
#include "base/secret.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

static_assert(held_secret_run == sizeof(std::uint64_t), "a run is packed into one word");

constexpr std::string_view redacted_mark = "[REDACTED]";
constexpr int bits_per_char = 8;

/// Adds a letter or digit, in lower case, to the last ones read, the newest in the lowest byte.
constexpr std::uint64_t shifted_in(std::uint64_t packed, char c) {
  return (packed << bits_per_char) | static_cast<unsigned char>(ascii_lower(c));
}

/// The newest `count` of the packed characters.
constexpr std::uint64_t newest(std::uint64_t packed, std::size_t count) {
  return count >= held_secret_run ? packed
                                  : packed & ((std::uint64_t{1} << (count * bits_per_char)) - 1);
}

/// Every run of the held secrets, packed, to look up while a text is read. No letter or digit is
/// a zero byte, so a run of a short secret never equals one of full length.
class RunIndex {
 public:
  explicit RunIndex(const std::map<std::string, SecretText, std::less<>>& secrets) {
    std::size_t count = 0;
    for (const auto& [name, value] : secrets) {
      const auto letters = std::ranges::count_if(value.view(), is_ascii_alphanumeric);
      count += static_cast<std::size_t>(
          std::max<std::ptrdiff_t>(letters - std::ptrdiff_t{held_secret_run} + 1, 1));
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

  [[nodiscard]] std::span<const std::size_t> short_lengths() const { return short_lengths_; }
  [[nodiscard]] bool contains(std::uint64_t run) const {
    // Nearly every run of a text is no secret's, and most are told so by one bit.
    return ((filter_[slot(run) / 64] >> (slot(run) % 64)) & 1) != 0 &&
           std::ranges::binary_search(runs_, run);
  }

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
    if (letters == 0 || letters >= held_secret_run) return;
    runs_.push_back(packed);
    if (std::ranges::find(short_lengths_, letters) == short_lengths_.end()) {
      short_lengths_.push_back(letters);
    }
  }

  std::vector<std::uint64_t> runs_;
  std::vector<std::size_t> short_lengths_;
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

/// Reads the letters and digits of the text's parts in turn, as one text, and calls `found` with
/// each span of the text that shows a run of the index.
void scan(std::string_view text, std::span<const TextPiece> parts, const RunIndex& index,
          auto found) {
  std::array<std::size_t, held_secret_run> offsets{};
  std::uint64_t packed = 0;
  std::size_t letters = 0;
  for (const TextPiece& part : parts) {
    const auto first = static_cast<std::size_t>(part.bytes.data() - text.data());
    for (std::size_t at = first; at < first + part.bytes.size(); ++at) {
      if (!is_ascii_alphanumeric(text[at])) continue;
      packed = shifted_in(packed, text[at]);
      offsets[letters % held_secret_run] = at;
      ++letters;
      const auto report = [&](std::size_t length) {
        if (letters >= length && index.contains(newest(packed, length))) {
          found(TextSpan{offsets[(letters - length) % held_secret_run], at + 1});
        }
      };
      report(held_secret_run);
      for (const std::size_t length : index.short_lengths()) report(length);
    }
  }
}

/// The spans of both readings, in order.
std::vector<TextSpan> find_runs(std::string_view text, const RunIndex& index) {
  std::vector<TextSpan> spans;
  const auto add = [&](TextSpan span) { spans.push_back(span); };
  const std::array whole{TextPiece{text}};
  scan(text, whole, index, add);
  // An escape sequence shows none of its letters and digits on a screen, where the secret's on
  // either side of it read as one.
  if (text.contains('\x1b')) {
    std::vector<TextPiece> shown = split_at_control_chars(text, EscapeSequence::Whole);
    std::erase_if(shown, &TextPiece::is_control);
    scan(text, shown, index, add);
  }
  // Runs that overlap grow into one span, so that a long copy is one span.
  return merge_overlapping(std::move(spans));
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

std::vector<TextSpan> find_held_secrets(std::string_view text) {
  const auto index = current_index();
  return index ? find_runs(text, *index) : std::vector<TextSpan>();
}

bool shows_held_secret(std::string_view text) { return !find_held_secrets(text).empty(); }

std::string mask_held_secrets(std::string_view text) {
  const std::vector<TextSpan> spans = find_held_secrets(text);
  if (spans.empty()) return std::string(text);
  std::string masked;
  std::size_t copied = 0;
  for (const TextSpan& span : spans) {
    masked.append(text.substr(copied, span.first - copied)).append(redacted_mark);
    copied = span.last;
  }
  return masked.append(text.substr(copied));
}

Json mask_held_secrets_in(Json value) {
  if (const auto text = json_text(&value)) {
    if (shows_held_secret(*text)) value = std::string_view(mask_held_secrets(*text));
  } else if (JsonArray* array = value.if_array()) {
    for (Json& element : *array) element = mask_held_secrets_in(std::move(element));
  } else if (JsonObject* object = value.if_object()) {
    JsonObject masked;
    for (auto& member : *object) {
      masked.emplace(mask_held_secrets(member.key()),
                     mask_held_secrets_in(std::move(member.value())));
    }
    *object = std::move(masked);
  }
  return value;
}

}  // namespace brisal_connector_core
