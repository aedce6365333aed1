/*
 * Reads a version leniently: it cuts the text down to its dotted numbers and fails only without a
 * major one.
 */
#include "base/version.hpp"

#include "base/text.hpp"

namespace brisal_connector_core {

std::optional<Version> parse_version(std::string_view text) {
  text = trim(text);
  while (text.starts_with('v')) text.remove_prefix(1);
  // The suffix goes before the split, so dots in "-rc.2" make no pieces.
  auto pieces = split(text.substr(0, text.find_first_of(" +-")), '.');
  // Pads "2" with empty pieces and drops a fourth number.
  pieces.resize(3);

  const auto number = parse_integer<std::uint64_t>;
  const auto major = number(pieces[0]);
  if (!major) return std::nullopt;
  return Version{*major, number(pieces[1]).value_or(0), number(pieces[2]).value_or(0)};
}

}  // namespace brisal_connector_core
