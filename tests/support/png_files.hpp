// PNG files put together by hand, so that the tests share no code with the decoder.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace brisal_connector_core {

inline constexpr char png_rgb = 2;
inline constexpr char png_rgba = 6;

inline std::string big_endian(std::uint64_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
  return bytes;
}

inline std::string png_chunk(std::string_view type, std::string_view data = {}) {
  const std::string covered = std::string(type).append(data);
  return big_endian(data.size()) + covered +
         big_endian(crc32_z(0, reinterpret_cast<const Bytef*>(covered.data()), covered.size()));
}

/// The signature and the header chunk.
inline std::string png_head(std::uint32_t width, std::uint32_t height, char colour_type = png_rgb,
                            char bit_depth = 8, bool interlaced = false) {
  const std::string format{bit_depth, colour_type, 0, 0, interlaced};
  return "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", big_endian(width) + big_endian(height) + format);
}

inline std::string deflated(std::string_view bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()));
  return packed.substr(0, size);
}

/// The image data of black pixels, with each row's filter byte.
inline std::string black_rows(std::size_t row_bytes, std::size_t rows) {
  return deflated(std::string((1 + row_bytes) * rows, '\0'));
}

inline std::string png_tail(std::string_view image_data) {
  return png_chunk("IDAT", image_data) + png_chunk("IEND");
}

}  // namespace brisal_connector_core
