/*
 * Checks a PNG in two rounds and returns a newly encoded one. The first round walks the chunks by
 * hand and settles format, size, checksums and the end of the file, without unpacking any pixels.
 * Only then does libpng decode the original bytes into a buffer sized from the checked header, and
 * a second libpng pass writes that buffer to a new string. A failure in either round gives the
 * same refusal.
 */
#include "image_jobs/results/png_check.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "base/scope_exit.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view png_signature = "\x89PNG\r\n\x1a\n";
constexpr std::array<std::string_view, 3> animation_chunks{"acTL", "fcTL", "fdAT"};
/// A chunk's length, type and checksum.
constexpr std::size_t chunk_frame_bytes = 12;
constexpr std::size_t header_chunk_bytes = 13;
constexpr int bit_depth = 8;
/// A site is waiting, and the higher levels gain little on a photograph.
constexpr int compression_level = 3;

struct Chunk {
  std::string_view type;
  std::string_view data;
};

struct PictureFormat {
  std::uint32_t width;
  std::uint32_t height;
  int colour_type;

  [[nodiscard]] std::size_t row_bytes() const {
    // Widened before the product, so that it is not computed in 32 bits. A row of 1024 pixels
    // takes 4096 bytes in RGBA and 3072 in RGB.
    return std::size_t{width} * (colour_type == PNG_COLOR_TYPE_RGBA ? 4 : 3);
  }
};

// The caller makes sure that four bytes follow `offset`.
std::uint32_t big_endian_at(std::string_view bytes, std::size_t offset) {
  return png_get_uint_32(ByteView(bytes.substr(offset, 4)).data());
}

/// Nothing when the next chunk is cut short or fails its checksum.
std::optional<Chunk> take_chunk(std::string_view& rest) {
  if (rest.size() < chunk_frame_bytes) return std::nullopt;
  const std::size_t length = big_endian_at(rest, 0);
  // The size check above keeps this subtraction from wrapping. With 20 bytes left, a chunk may
  // claim at most 8 bytes of data.
  if (length > rest.size() - chunk_frame_bytes) return std::nullopt;
  // The checksum covers type and data but not the length. For a header of 13 bytes that is 17
  // bytes from offset 4, with the checksum at offset 21 and the next chunk at 25.
  const std::string_view covered = rest.substr(4, 4 + length);
  if (crc32_z(0, ByteView(covered).data(), covered.size()) != big_endian_at(rest, 8 + length)) {
    return std::nullopt;
  }
  rest.remove_prefix(chunk_frame_bytes + length);
  return Chunk{.type = covered.substr(0, 4), .data = covered.substr(4)};
}

std::optional<PictureFormat> take_header(std::string_view& rest) {
  if (!rest.starts_with(png_signature)) return std::nullopt;
  rest.remove_prefix(png_signature.size());
  const auto chunk = take_chunk(rest);
  if (!chunk || chunk->type != "IHDR" || chunk->data.size() != header_chunk_bytes) {
    return std::nullopt;
  }
  // The header holds the width at 0, the height at 4, the bit depth at 8 and the colour type at 9.
  // The cast keeps a byte above 127 from turning negative.
  const int colour_type = static_cast<std::uint8_t>(chunk->data[9]);
  if (static_cast<std::uint8_t>(chunk->data[8]) != bit_depth ||
      (colour_type != PNG_COLOR_TYPE_RGB && colour_type != PNG_COLOR_TYPE_RGBA)) {
    return std::nullopt;
  }
  return PictureFormat{big_endian_at(chunk->data, 0), big_endian_at(chunk->data, 4), colour_type};
}

/// A decoder would overlook an animation, a damaged ancillary chunk and bytes after the end.
bool rest_is_one_still_picture(std::string_view rest) {
  while (const auto chunk = take_chunk(rest)) {
    if (chunk->type == "IEND") return chunk->data.empty() && rest.empty();
    if (std::ranges::count(animation_chunks, chunk->type) > 0) return false;
  }
  // The chunks ran out or one was broken before any IEND came.
  return false;
}

// libpng reports an error by jumping back to `setjmp`, so nothing with a destructor may come to
// life after that call.

[[noreturn]] void jump_back(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore_warning(png_structp, png_const_charp) {}

void read_from_view(png_structp png, png_bytep target, std::size_t count) {
  // This is the view that `decode` holds as its own parameter, so consuming it leaves the caller's
  // view whole.
  auto& rest = *static_cast<std::string_view*>(png_get_io_ptr(png));
  if (count > rest.size()) png_error(png, "truncated");
  std::ranges::copy(rest.substr(0, count), target);
  rest.remove_prefix(count);
}

void write_to_string(png_structp png, png_bytep bytes, std::size_t count) {
  auto& output = *static_cast<std::string*>(png_get_io_ptr(png));
  // A new encoding can be longer than the file received, so the limit is applied again.
  // `png_error` does not return, and the append is not reached.
  if (output.size() + count > max_picture_bytes) png_error(png, "too large");
  output.append(reinterpret_cast<const char*>(bytes), count);
}

bool decode(std::string_view bytes, png_bytepp rows) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, ignore_warning);
  png_infop info = png_create_info_struct(png);
  // Set up before `setjmp`, so that the return after a jump still frees both structs. libpng
  // accepts a null `png` here and in the call above, which is why checking `info` covers both.
  const ScopeExit release([&] { png_destroy_read_struct(&png, &info, nullptr); });
  if (!info) return false;
  // NOLINTNEXTLINE(cert-err52-cpp): libpng reports its errors by jumping back here.
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_read_fn(png, &bytes, read_from_view);
  // A wrong Adler-32 counts among the benign errors.
  png_set_benign_errors(png, 0);
  // Ancillary chunks are skipped unread, however large, so none can inflate into a bomb.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, max_picture_bytes);
  png_read_info(png, info);
  // Interlaced input is accepted; its passes fill the same rows, and `encode` writes them without
  // interlacing.
  png_set_interlace_handling(png);
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

bool encode(const PictureFormat& format, png_bytepp rows, std::string& output) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, ignore_warning);
  png_infop info = png_create_info_struct(png);
  const ScopeExit release([&] { png_destroy_write_struct(&png, &info); });
  if (!info) return false;
  // NOLINTNEXTLINE(cert-err52-cpp): libpng reports its errors by jumping back here.
  if (setjmp(png_jmpbuf(png))) return false;

  // A string has nothing to flush, but passing null would select libpng's own flush, which takes
  // the pointer for a `FILE`.
  png_set_write_fn(png, &output, write_to_string, [](png_structp) {});
  png_set_compression_level(png, compression_level);
  png_set_IHDR(png, info, format.width, format.height, bit_depth, format.colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // `info` holds nothing but the header set above, so no metadata of the received file gets into
  // the new one.
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

ImageResult<std::string> check_result_png(std::string_view bytes, std::uint32_t width,
                                          std::uint32_t height) {
  const auto refused = fail(ImageErrorCode::BackendUnconfirmed);
  // The edges are bounded before anything is allocated, and the header must repeat them, which
  // bounds the pixel buffer too.
  if (bytes.size() > max_picture_bytes || std::min(width, height) < min_image_edge ||
      std::max(width, height) > max_image_edge) {
    return refused;
  }
  // A second view for the walk over the chunks; libpng needs `bytes` from the signature on.
  std::string_view rest = bytes;
  const auto format = take_header(rest);
  if (!format || format->width != width || format->height != height ||
      !rest_is_one_still_picture(rest)) {
    return refused;
  }

  std::vector<png_byte> pixels(format->row_bytes() * height);
  std::vector<png_bytep> rows(height);
  for (std::size_t y = 0; y < height; ++y) rows[y] = &pixels[y * format->row_bytes()];
  std::string fresh;
  if (!decode(bytes, rows.data()) || !encode(*format, rows.data(), fresh)) return refused;
  return fresh;
}

}  // namespace brisal_connector_core
