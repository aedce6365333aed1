// Safetensors files that pass for a model of each role. Their tensors are a hole in the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace brisal_connector_core {

struct WeightLayout {
  JsonObject header;
  std::uint64_t data_length = 0;

  /// Appends a tensor of single bytes.
  void add(std::string_view name, std::initializer_list<std::uint64_t> shape);
};

/// `role` is "checkpoint", "diffusion", "text_encoder" or "vae".
WeightLayout weight_layout(std::string_view role);

/// The bytes before the data area: the header's length, and the header.
std::string weight_file_head(std::string_view header);

/// Creates missing parent folders too, and gives the path back.
std::filesystem::path put_weight_file(const std::filesystem::path& path,
                                      const WeightLayout& layout);

}  // namespace brisal_connector_core
