// Random choices for the tests that hold a property over generated inputs. Each run takes the same
// seed, unless one is given by hand.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "base/text.hpp"

namespace brisal_connector_core {

/// The characters of the secrets that the connector holds and sends.
inline constexpr std::string_view alphanumeric =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view base64url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
inline constexpr std::string_view base64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
/// Those of a pairing code, which leaves out the letters and digits that read alike.
inline constexpr std::string_view code_chars = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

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
  /// Each ASCII letter in either case.
  std::string in_any_case(std::string_view text) {
    std::string changed(text);
    for (char& c : changed) {
      if (chance(50)) c = is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : ascii_lower(c);
    }
    return changed;
  }

 private:
  std::mt19937_64 engine_;
};

/// The seed in the environment variable `name`, or else `standing`.
inline std::uint64_t seed_of_run(const char* name, std::uint64_t standing) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before any thread of the test starts.
  const char* chosen = std::getenv(name);
  return chosen ? parse_integer<std::uint64_t>(chosen).value_or(0) : standing;
}

}  // namespace brisal_connector_core
