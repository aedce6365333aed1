// The snake_case words of an enumeration declared with BOOST_DESCRIBE_ENUM or
// BOOST_DEFINE_ENUM_CLASS: `NeedsReview` is "needs_review".
#pragma once

#include <array>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "base/text.hpp"

namespace brisal_connector_core {

// Turns the enumerators that Boost.Describe lists into a table of values and words, built at
// compile time. Both lookups walk this one table from the front, so writing and parsing agree on
// the spelling.
template <class Enum>
concept NamedEnum = boost::describe::has_describe_enumerators<Enum>::value;

namespace detail {

template <class Enumerator>
inline constexpr auto snake_case_name = [] {
  constexpr std::string_view name = Enumerator::name;
  // Even if every letter were a capital, the first gets no underscore, so at least one zero byte
  // remains to end the word. `NeedsReview` has 11 letters and fills 12 of 22 places.
  std::array<char, 2 * name.size()> word{};
  std::size_t size = 0;
  for (const char c : name) {
    // Capitals in a row are each split off: `UrlID` would become "url_i_d".
    if (is_ascii_upper(c) && size > 0) word[size++] = '_';
    word[size++] = ascii_lower(c);
  }
  return word;
}();

template <class Enum>
inline constexpr auto enum_words =
    []<template <class...> class List, class... Each>(List<Each...>) {
      return std::array{std::pair{Each::value, std::string_view(snake_case_name<Each>.data())}...};
    }(boost::describe::describe_enumerators<Enum>{});

}  // namespace detail

template <NamedEnum Enum>
[[nodiscard]] constexpr std::string_view enum_name(Enum value) {
  for (const auto& [each, word] : detail::enum_words<Enum>) {
    if (each == value) return word;
  }
  // Reached by a value that is no described enumerator, such as one cast from an integer.
  return {};
}

template <NamedEnum Enum>
[[nodiscard]] constexpr std::optional<Enum> parse_enum(std::string_view name) {
  for (const auto& [each, word] : detail::enum_words<Enum>) {
    if (word == name) return each;
  }
  return std::nullopt;
}

}  // namespace brisal_connector_core
