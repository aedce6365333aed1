// Version numbers, read leniently and compared by their first three numbers.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brisal_connector_core {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;

  auto operator<=>(const Version&) const = default;
};

/// Reads "v1.4.0-rc.2" as 1.4.0. Only the major number is required; the others default to 0.
[[nodiscard]] std::optional<Version> parse_version(std::string_view text);

}  // namespace brisal_connector_core
