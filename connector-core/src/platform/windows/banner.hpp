// What the command interpreter answers to `ver`.
#pragma once

#include <string>
#include <string_view>

#include "base/text.hpp"

namespace brisal_connector_core {

/// The number in "Microsoft Windows [Version 10.0.22631.4037]", or "".
inline std::string version_in_banner(std::string_view banner) {
  constexpr std::string_view label = "Version ";
  const std::size_t at = banner.rfind(label);
  if (at == std::string_view::npos) return "";
  std::string_view number = trim(banner.substr(at + label.size()));
  while (number.ends_with(']')) number.remove_suffix(1);
  return std::string(trim(number));
}

}  // namespace brisal_connector_core
