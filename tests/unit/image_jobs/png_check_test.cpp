/*
 * Builds small PNG files from chunks and checks which ones check_result_png accepts for a given
 * size and what it returns. Accepted files come back as a plain picture with the same pixels,
 * whatever else they carried, while the flawed ones are refused with one common code. The pictures
 * come from gradient where the pixels matter and from black_rows where only their amount does.
 */
#include "image_jobs/results/png_check.hpp"

#include <gmock/gmock.h>

#include <array>

#include "sample_records.hpp"
#include "support/png_files.hpp"

namespace brisal_connector_core {
namespace {

using testing::StartsWith;

/// Where a pass over the picture begins, and its steps.
struct Pass {
  int x, y, dx, dy;
};

/// The image data of 64 by 80 pixels, of which no two are alike.
std::string gradient(int channels, const std::vector<Pass>& passes = {{0, 0, 1, 1}}) {
  std::string rows;
  for (const Pass& pass : passes) {
    for (int y = pass.y; y < 80; y += pass.dy) {
      // In PNG each row starts with a filter byte; 0 means that the bytes follow unfiltered.
      rows += '\0';
      for (int x = pass.x; x < 64; x += pass.dx) {
        // The first two channels are the coordinates, which makes each pixel unique. All values
        // fit in a byte: x + y is at most 63 + 79 = 142, and 200 - x at least 137.
        const std::array pixel{x, y, x + y, 200 - x};
        for (int channel = 0; channel < channels; ++channel) {
          rows += static_cast<char>(pixel[channel]);
        }
      }
    }
  }
  return deflated(rows);
}

// The last byte belongs to a checksum, in a chunk as in deflated data, so the content stays intact
// and only the checksum is wrong. The text must not be empty.
std::string with_last_bit_flipped(std::string bytes) {
  bytes.back() ^= 1;
  return bytes;
}

TEST(PngCheck, KeepsNothingButThePixels) {
  // The seven passes of PNG's Adam7 interlacing. The last one, for example, starts at row 1 and
  // takes whole rows in steps of two.
  const std::vector<Pass> interlacing{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  // The length is given because the text contains a NUL, at which a plain conversion would stop.
  const std::string text = png_chunk("tEXt", std::string("prompt\0secret", 13));
  for (const auto& [colour_type, channels] : {std::pair{png_rgb, 3}, {png_rgba, 4}}) {
    const std::string head = png_head(64, 80, colour_type);
    const auto plain = check_result_png(head + png_tail(gradient(channels)), 64, 80).value();
    EXPECT_THAT(plain, StartsWith(head));
    // A black picture has to give another result; otherwise a fixed answer would satisfy the
    // comparison below.
    EXPECT_NE(check_result_png(head + png_tail(black_rows(64 * channels, 80)), 64, 80), plain);

    // Interlacing, text, a broken compressed text and a private chunk are all accepted, and none
    // of them leaves a trace in the result.
    const std::string ornate = png_head(64, 80, colour_type, 8, true) + text +
                               png_chunk("zTXt", "would not inflate") +
                               png_chunk("IDAT", gradient(channels, interlacing)) +
                               png_chunk("prVt", "secret") + png_chunk("IEND");
    EXPECT_EQ(check_result_png(ornate, 64, 80), plain);
  }
}

TEST(PngCheck, RefusesEveryFlaw) {
  const std::string head = png_head(64, 80);
  const std::string data = gradient(3);
  const std::string tail = png_tail(data);
  // The oversized length is chosen to wrap: 0xfffffff8 plus the 12 bytes around a chunk's content
  // gives 4 in 32 bits. The split checksum shows that the image data is checked as one stream
  // across chunks. "Wider" and "lower" are sound pictures, but not of the 64 by 80 asked for.
  const std::map<std::string_view, std::string> flawed{
      {"empty", ""},
      {"no signature", "G" + head.substr(1) + tail},
      {"no image data", head + png_chunk("IEND")},
      {"no end", head + png_chunk("IDAT", data)},
      {"cut short", head + tail.substr(0, tail.size() / 2)},
      {"a byte after the end", head + tail + "x"},
      {"an end with content", head + png_chunk("IDAT", data) + png_chunk("IEND", "x")},
      {"a chunk longer than the file", head + big_endian(0xffff'fff8) + tail},
      {"a text's checksum", head + with_last_bit_flipped(png_chunk("tEXt", "a")) + tail},
      {"the pixels' checksum", head + png_tail(with_last_bit_flipped(data))},
      {"that checksum in a chunk of its own",
       head + png_chunk("IDAT", data.substr(0, data.size() - 4)) + png_tail("1234")},
      {"too few rows", head + png_tail(black_rows(64 * 3, 79))},
      {"too many rows", head + png_tail(black_rows(64 * 3, 81))},
      {"an animation", head + png_chunk("acTL", big_endian(1) + big_endian(0)) + tail},
      {"an unknown critical chunk", head + png_chunk("EVIL") + tail},
      {"grey", png_head(64, 80, 0) + png_tail(black_rows(64, 80))},
      {"16 bits", png_head(64, 80, png_rgb, 16) + png_tail(black_rows(64 * 6, 80))},
      {"wider", png_head(65, 80) + png_tail(black_rows(65 * 3, 80))},
      {"lower", png_head(64, 79) + png_tail(black_rows(64 * 3, 79))},
  };
  for (const auto& [flaw, bytes] : flawed) {
    EXPECT_EQ(code_of(check_result_png(bytes, 64, 80)), "image_backend_unconfirmed") << flaw;
  }
}

TEST(PngCheck, TakesEdgesUpTo2048AndFilesUpTo20MiB) {
  // Header and request name the same size, so a refusal is due to the limits and not to a
  // mismatch.
  const auto black = [](std::uint32_t width, std::uint32_t height) {
    const std::string data = black_rows(width * 4, height);
    return check_result_png(png_head(width, height, png_rgba) + png_tail(data), width, height);
  };
  EXPECT_TRUE(black(2048, 2048));
  EXPECT_FALSE(black(2049, 64));
  EXPECT_FALSE(black(64, 63));

  const auto padded_to = [](std::size_t size) {
    const std::string head = png_head(64, 80);
    const std::string tail = png_tail(gradient(3));
    // The 12 bytes are the padding chunk's own length, type and checksum, so the file comes to
    // exactly the given size.
    const std::string padding(size - head.size() - tail.size() - 12, 'x');
    return check_result_png(head + png_chunk("prVt", padding) + tail, 64, 80);
  };
  EXPECT_TRUE(padded_to(20 << 20));
  EXPECT_FALSE(padded_to((20 << 20) + 1));
}

}  // namespace
}  // namespace brisal_connector_core
