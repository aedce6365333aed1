// A picture that passes comes out as its pixels alone, which pass again unchanged.
#include <vector>

#include "fuzz/target.hpp"
#include "image_jobs/results/png_check.hpp"
#include "support/png_files.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::uint32_t edge = 64;
constexpr std::size_t signature_bytes = 8;
constexpr std::size_t frame_bytes = 12;

struct Chunk {
  std::string_view type;
  std::string_view data;
};

/// As far as they lie inside the file, whatever their checksums.
std::vector<Chunk> chunks_of(std::string_view file) {
  std::vector<Chunk> chunks;
  for (std::size_t at = signature_bytes; at + frame_bytes <= file.size();) {
    std::size_t length = 0;
    for (const unsigned char byte : file.substr(at, 4)) length = length << 8 | byte;
    chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, length)});
    at += frame_bytes + length;
  }
  return chunks;
}

void try_file(std::string_view file) {
  const auto fresh = check_result_png(file, edge, edge);
  if (!fresh) return;
  require(fresh->starts_with(png_head(edge, edge, png_rgb)) ||
          fresh->starts_with(png_head(edge, edge, png_rgba)));
  for (const auto& [type, data] : chunks_of(*fresh)) {
    require(type == "IHDR" || type == "IDAT" || type == "IEND");
  }
  require(check_result_png(*fresh, edge, edge) == fresh);
}

}  // namespace

void try_input(std::string_view input) {
  try_file(input);

  // A mutation rarely keeps a checksum right, so without this the decoder would see only the seeds.
  std::string mended(input.substr(0, signature_bytes));
  for (const auto& [type, data] : chunks_of(input)) mended += png_chunk(type, data);
  try_file(mended);
}

}  // namespace brisal_connector_core
