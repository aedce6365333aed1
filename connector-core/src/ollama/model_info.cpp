/*
 * Condenses Ollama's list entry and show reply for a model into one ModelInfo, and puts model
 * names into a comparable form. Free text from the details is shortened and redacted on the way,
 * and capabilities are reduced to a known set.
 */
#include "ollama/model_info.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "base/text.hpp"
#include "redaction/redact.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_family_chars = 80;
constexpr std::size_t max_detail_chars = 32;
// The alphabetical order here is what makes ModelInfo's capabilities sorted, so a new entry must
// go in its place.
constexpr auto known_capabilities =
    std::to_array<std::string_view>({"completion", "embedding", "tools", "vision"});

std::vector<std::string> capabilities_of(const ShowResponse& shown) {
  std::vector<std::string> capabilities;
  // Looping over the known names rather than the reported ones drops unknown names and duplicates:
  // "Vision", "tools", "tools" gives "tools", "vision".
  for (const std::string_view known : known_capabilities) {
    const auto is_it = [&](std::string_view named) {
      return equals_ignoring_ascii_case(named, known);
    };
    if (std::ranges::any_of(shown.capabilities, is_it)) capabilities.emplace_back(known);
  }
  return capabilities;
}

/// Ollama puts the model's architecture in front of the key, as in "llama.context_length".
std::uint64_t context_length_of(const ShowResponse& shown) {
  for (const auto& member : shown.model_info) {
    if (member.key().ends_with(".context_length")) {
      // The first matching key decides. A value that is no unsigned number counts as 0, and one
      // above 1048576 is cut to that.
      return std::min(json_unsigned(&member.value()).value_or(0), max_context_length);
    }
  }
  return 0;
}

}  // namespace

ModelInfo build_model_info(const TagModel& listed, const ShowResponse& shown) {
  // The details are taken whole from one source. An empty family in the show reply selects the
  // listed ones, even if its other fields are filled.
  const ModelDetails& details = shown.details.family.empty() ? listed.details : shown.details;
  return {
      .name = listed.name,
      .family = redacted_excerpt(details.family, max_family_chars),
      .parameter_size = redacted_excerpt(details.parameter_size, max_detail_chars),
      .quantization = redacted_excerpt(details.quantization_level, max_detail_chars),
      .capabilities = capabilities_of(shown),
      .size_bytes = listed.size,
      .context_length = context_length_of(shown),
  };
}

void sort_model_infos(std::vector<ModelInfo>& models) {
  std::multimap<std::string, ModelInfo> by_name;
  // A multimap keeps entries with equal keys in the order of insertion, which gives the stable
  // order for names that differ only in case.
  for (const ModelInfo& model : models) by_name.emplace(unicode_lower(model.name), model);
  models.clear();
  for (auto& [name, model] : by_name) models.push_back(std::move(model));
}

std::string normalize_model_name(std::string_view name) {
  std::string normalized(trim(name));
  // A colon before the last slash belongs to a registry's port, not to a tag.
  const auto mark = normalized.find_last_of(":/");
  // "llama3" becomes "llama3:latest" and "llama3:8b" stays. In "localhost:5000/llama3" the last
  // mark is the slash, so the tag is added there too.
  if (mark == std::string::npos || normalized[mark] == '/') normalized += ":latest";
  return normalized;
}

}  // namespace brisal_connector_core
