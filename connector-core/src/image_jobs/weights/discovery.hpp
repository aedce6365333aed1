// The search for weight files in the places where ComfyUI and its models usually lie. It reads
// listings and metadata only, follows no link, and is bounded in time, depth, entries and results.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "base/record.hpp"
#include "image_jobs/weights/role.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

struct FoundWeight {
  std::string path;
  std::string name;
  /// The file's folder, with "~/" for the user's own.
  std::string location;
  std::uint64_t bytes = 0;
  ImageWeightRole role = ImageWeightRole::Other;
  /// It bears the usual name of one of the z-image recipe's files.
  bool suggested = false;
};
BOOST_DESCRIBE_STRUCT(FoundWeight, (), (path, name, location, bytes, role, suggested))

struct WeightDiscovery {
  /// Suggested files first, then by name and path.
  std::vector<FoundWeight> files;
  std::uint64_t roots = 0;
  std::uint64_t entries = 0;
  std::uint64_t unreadable = 0;
  /// A limit ended the search early.
  bool limited = false;
};
BOOST_DESCRIBE_STRUCT(WeightDiscovery, (), (files, roots, entries, unreadable, limited))

/// Blocks. `chosen` is searched first. Finds nothing unless both paths are absolute.
[[nodiscard]] WeightDiscovery search_image_weights(const Path& home,
                                                   const std::optional<Path>& chosen,
                                                   const std::stop_token& stop = {},
                                                   const Clock& clock = system_clock());

}  // namespace brisal_connector_core
