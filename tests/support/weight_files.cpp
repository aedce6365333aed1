/*
 * Builds files with a genuine header but no written tensor data. A role picks the tensors, each
 * add places one right after the last, and put_weight_file writes the header and extends the file
 * to the length it promises.
 */
#include "support/weight_files.hpp"

#include "support/temp_folder.hpp"

namespace brisal_connector_core {

void WeightLayout::add(std::string_view name, std::initializer_list<std::uint64_t> shape) {
  // A U8 element takes one byte, so the product of the dimensions is the tensor's size.
  std::uint64_t bytes = 1;
  for (const std::uint64_t dimension : shape) bytes *= dimension;
  // Offsets count from the start of the data area. For "vae", {512, 16, 3, 3} spans 0 to 73728 and
  // {3, 128, 3, 3} spans 73728 to 77184.
  header[name] = {{"dtype", "U8"},
                  {"shape", JsonArray(shape.begin(), shape.end())},
                  {"data_offsets", JsonArray{data_length, data_length + bytes}}};
  data_length += bytes;
}

// Any other role gives an empty layout.
WeightLayout weight_layout(std::string_view role) {
  WeightLayout layout;
  if (role == "checkpoint") {
    layout.add("model.diffusion_model.input_blocks.0.0.weight", {320, 4, 3, 3});
    layout.add("cond_stage_model.transformer.text_model.embeddings.token_embedding.weight",
               {49408, 768});
    layout.add("first_stage_model.decoder.conv_out.weight", {3, 128, 3, 3});
  } else if (role == "diffusion") {
    layout.add("cap_embedder.0.weight", {2560});
    layout.add("context_refiner.0.attention_norm1.weight", {3840});
  } else if (role == "text_encoder") {
    layout.add("model.layers.0.input_layernorm.weight", {2560});
    layout.add("model.layers.0.self_attn.q_norm.weight", {128});
  } else if (role == "vae") {
    layout.add("decoder.conv_in.weight", {512, 16, 3, 3});
    layout.add("decoder.conv_out.weight", {3, 128, 3, 3});
  }
  return layout;
}

std::string weight_file_head(std::string_view header) {
  std::string head;
  // Eight bytes, lowest first: a header of 300 bytes starts with 0x2C, 0x01 and six zeros.
  for (int shift = 0; shift < 64; shift += 8) head += static_cast<char>(header.size() >> shift);
  return head.append(header);
}

std::filesystem::path put_weight_file(const std::filesystem::path& path,
                                      const WeightLayout& layout) {
  const std::string head = weight_file_head(write_json(layout.header));
  put_file(path, head);
  // The added range reads as zeros.
  std::filesystem::resize_file(path, head.size() + layout.data_length);
  return path;
}

}  // namespace brisal_connector_core
