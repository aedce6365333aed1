// A header that passes accounts for every byte of its file exactly once.
#include <map>

#include "base/json.hpp"
#include "fuzz/target.hpp"
#include "image_jobs/weights/safetensors.hpp"

namespace brisal_connector_core {
namespace {

/// The end of each tensor by its beginning, as a loader would take them.
std::multimap<std::uint64_t, std::uint64_t> claimed_extents(std::string_view header) {
  std::multimap<std::uint64_t, std::uint64_t> extents;
  const auto json = parse_json(header);
  if (!json || !json->is_object()) return extents;
  for (const auto& [name, tensor] : json->get_object()) {
    if (name == "__metadata__") continue;
    const Json* offsets = json_member(tensor, "data_offsets");
    extents.emplace(json_unsigned(json_element(offsets, 0)).value_or(0),
                    json_unsigned(json_element(offsets, 1)).value_or(0));
  }
  return extents;
}

}  // namespace

void try_input(std::string_view input) {
  using enum ImageWeightRole;
  const auto extents = claimed_extents(input);
  const std::uint64_t length = extents.empty() ? 0 : extents.rbegin()->second;
  require(!check_safetensors_header(input, length, Other));

  for (const auto role : {Checkpoint, Diffusion, TextEncoder, Vae}) {
    if (!check_safetensors_header(input, length, role)) continue;
    std::uint64_t covered = 0;
    for (const auto& [begin, end] : extents) {
      require(begin == covered && end > begin);
      covered = end;
    }
    require(covered > 0);
    require(!check_safetensors_header(input, length - 1, role));
    require(!check_safetensors_header(input, length + 1, role));
  }
}

}  // namespace brisal_connector_core
