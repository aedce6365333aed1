/*
 * Decides from a safetensors header alone whether a file is well formed and suits a role.
 * `check_safetensors_header` parses the JSON, lets `tensors_tile_data` hold the tensors' extents
 * against the length of the data area, and then looks for the role's landmarks. The data itself is
 * not read here; the caller supplies its length.
 */
#include "image_jobs/weights/safetensors.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/record.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view metadata_key = "__metadata__";
constexpr std::size_t max_header_members = 10'000;
constexpr std::size_t max_tensor_name_bytes = 512;
constexpr std::size_t max_dimensions = 8;

struct ElementType {
  std::string_view dtype;
  std::uint64_t bytes;
};

// A dtype that is not in this table makes `byte_size` fail, and with it the whole header.
constexpr auto element_types = std::to_array<ElementType>({{"BOOL", 1},
                                                           {"U8", 1},
                                                           {"I8", 1},
                                                           {"F16", 2},
                                                           {"BF16", 2},
                                                           {"I16", 2},
                                                           {"U16", 2},
                                                           {"F32", 4},
                                                           {"I32", 4},
                                                           {"U32", 4},
                                                           {"F64", 8},
                                                           {"I64", 8},
                                                           {"U64", 8}});

/// A tensor by which a model family is recognised.
struct Landmark {
  ImageWeightRole role;
  std::string_view name;
  // Compared as text with what `write_json` gives, so it has to be written in exactly that form,
  // without spaces.
  std::string_view shape;
};

using enum ImageWeightRole;
// A file has to carry every landmark of its role, each with the very shape given here; tensors
// beyond these are no obstacle.
constexpr auto landmarks = std::to_array<Landmark>({
    {Checkpoint, "model.diffusion_model.input_blocks.0.0.weight", "[320,4,3,3]"},
    {Checkpoint, "cond_stage_model.transformer.text_model.embeddings.token_embedding.weight",
     "[49408,768]"},
    {Checkpoint, "first_stage_model.decoder.conv_out.weight", "[3,128,3,3]"},
    {Diffusion, "cap_embedder.0.weight", "[2560]"},
    {Diffusion, "context_refiner.0.attention_norm1.weight", "[3840]"},
    {TextEncoder, "model.layers.0.input_layernorm.weight", "[2560]"},
    {TextEncoder, "model.layers.0.self_attn.q_norm.weight", "[128]"},
    {Vae, "decoder.conv_in.weight", "[512,16,3,3]"},
    {Vae, "decoder.conv_out.weight", "[3,128,3,3]"},
});

struct Tensor {
  std::string dtype;
  std::vector<std::uint64_t> shape;
  std::vector<std::uint64_t> data_offsets;

  // Closed, so that an entry with a further member is refused, which includes the mark that a
  // repeated member leaves.
  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(Tensor, (), (dtype, shape, data_offsets))

/// Where a tensor begins and ends in the data area.
using Extent = std::pair<std::uint64_t, std::uint64_t>;

// The element size times all dimensions: F16 with the shape [320,4,3,3] has 11,520 elements and
// takes 23,040 bytes. An empty shape is a single element.
std::optional<std::uint64_t> byte_size(const Tensor& tensor) {
  const auto* type = std::ranges::find(element_types, tensor.dtype, &ElementType::dtype);
  if (type == element_types.end() || tensor.shape.size() > max_dimensions) return std::nullopt;
  std::uint64_t size = type->bytes;
  for (const std::uint64_t dimension : tensor.shape) {
    // The test for zero comes first, since the other one divides by the dimension. The division
    // finds an overflow before the multiplication could wrap round to a small size that seems to
    // fit.
    if (dimension == 0 || size > std::numeric_limits<std::uint64_t>::max() / dimension) {
      return std::nullopt;
    }
    size *= dimension;
  }
  return size;
}

std::optional<Extent> extent_of(const Json& entry) {
  // The array form of a record is no part of this format.
  const auto tensor = entry.is_object() ? from_json<Tensor>(entry) : std::nullopt;
  if (!tensor || tensor->data_offsets.size() != 2) return std::nullopt;
  const Extent extent{tensor->data_offsets[0], tensor->data_offsets[1]};
  // The order is tested first, so the subtraction cannot wrap. A size that `byte_size` could not
  // give is an empty optional, which equals no number and is therefore refused here too.
  if (extent.second < extent.first || byte_size(*tensor) != extent.second - extent.first) {
    return std::nullopt;
  }
  return extent;
}

/// Without a gap or an overlap, in which something other than tensors could hide.
bool tensors_tile_data(const JsonObject& header, std::uint64_t data_length) {
  std::vector<Extent> extents;
  for (const auto& [name, entry] : header) {
    // The metadata is no tensor and takes no room in the data area.
    if (name == metadata_key) continue;
    const auto extent = extent_of(entry);
    if (name.size() > max_tensor_name_bytes || !extent) return false;
    extents.push_back(*extent);
  }
  // The header may name its tensors in another order than that of their data.
  std::ranges::sort(extents);
  std::uint64_t covered = 0;
  for (const auto& [begin, end] : extents) {
    // With 160 bytes of data, the extents 0 to 100 and 100 to 160 pass. If the second began at 90
    // it would overlap, at 110 it would leave a gap, and either differs from the 100 covered so
    // far.
    if (begin != covered) return false;
    covered = end;
  }
  // Bytes after the last tensor are refused as well, and so are extents that reach past the end of
  // the data.
  return covered == data_length;
}

// `Other` has to be ruled out by name: it has no landmarks, so `all_of` would find nothing amiss
// and accept any header.
bool has_landmarks(const Json& header, ImageWeightRole role) {
  return role != Other && std::ranges::all_of(landmarks, [&](const Landmark& landmark) {
           const Json* shape = json_member(json_member(header, landmark.name), "shape");
           // Landmarks of other roles count as met. For those of this role, a missing tensor
           // leaves `shape` null and fails.
           return landmark.role != role || (shape && write_json(*shape) == landmark.shape);
         });
}

}  // namespace

ImageResult<> check_safetensors_header(std::string_view header, std::uint64_t data_length,
                                       ImageWeightRole role) {
  // A repeat shows as an extra member that no tensor entry, nor the tensor itself, passes.
  const auto json = detail::parse_marking_repeats(header);
  const JsonObject* members = json ? json->if_object() : nullptr;
  // The order matters: the pointer and the parse result are tested before they are used, and the
  // number of members is bounded before the extents are gathered and sorted.
  const bool valid = json && members && members->size() <= max_header_members &&
                     tensors_tile_data(*members, data_length) && has_landmarks(*json, role);
  if (!valid) return fail(ImageErrorCode::InputInvalid);
  return {};
}

}  // namespace brisal_connector_core
