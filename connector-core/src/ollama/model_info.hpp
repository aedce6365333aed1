// The connector's summary of a local model, and the form in which model names are compared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.hpp"
#include "ollama/records.hpp"

namespace brisal_connector_core {

inline constexpr std::uint64_t max_context_length = 1 << 20;

struct ModelInfo {
  std::string name;
  std::string family;
  std::string parameter_size;
  std::string quantization;
  /// Sorted, and drawn from "completion", "embedding", "tools" and "vision".
  std::vector<std::string> capabilities;
  std::uint64_t size_bytes = 0;
  /// 0 when unknown.
  std::uint64_t context_length = 0;

  bool operator==(const ModelInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(ModelInfo, (),
                      (name, family, parameter_size, quantization, capabilities, size_bytes,
                       context_length))

[[nodiscard]] ModelInfo build_model_info(const TagModel& listed, const ShowResponse& shown);
/// By name without regard to case; equal names keep their order.
void sort_model_infos(std::vector<ModelInfo>& models);

/// Trimmed, and with the tag that Ollama assumes when there is none.
[[nodiscard]] std::string normalize_model_name(std::string_view name);

}  // namespace brisal_connector_core
