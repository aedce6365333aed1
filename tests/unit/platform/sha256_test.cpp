/*
 * Checks HKDF on the platform's SHA-256 in two ways: against the published vectors of RFC 5869,
 * and against a second derivation built here from libsodium's HMAC, over random inputs. Both sides
 * are compared as hex text. A last test covers restarting a hash that has already taken input.
 */
#include "platform/sha256.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include "base/encoding.hpp"
#include "support/draw.hpp"

namespace brisal_connector_core {
namespace {

// Reads two hex digits a byte, so `f0f1` gives the bytes 240 and 241. Zero bytes are kept, since
// the result is a std::string and not a C string.
std::string bytes_of(std::string_view hex) {
  std::string bytes;
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

// The size counts bytes, so the text returned has twice as many digits.
std::string hkdf_hex(std::string_view salt, std::string_view input_key, std::string_view info,
                     std::size_t size) {
  std::vector<std::uint8_t> output(size);
  hkdf_sha256(salt, input_key, info, output);
  return to_hex(output);
}

TEST(Sha256, HkdfGivesTheOutputsOfRfc5869) {
  struct Case {
    std::string salt, input_key, info;
    std::size_t size;
    std::string_view output;
  };
  // Each grows to 80 bytes: the key runs from 00 to 4f, the salt from 60 to af and the info from
  // b0 to ff, the last value that fits a byte.
  std::string long_salt, long_key, long_info;
  for (int byte = 0; byte < 80; ++byte) {
    long_key += static_cast<char>(byte);
    long_salt += static_cast<char>(0x60 + byte);
    long_info += static_cast<char>(0xb0 + byte);
  }
  const Case cases[] = {
      {bytes_of("000102030405060708090a0b0c"), std::string(22, '\x0b'),
       bytes_of("f0f1f2f3f4f5f6f7f8f9"), 42,
       "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
      // A salt longer than a block is hashed first; the output takes three digests.
      {long_salt, long_key, long_info, 82,
       "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e5"
       "90e09da3275600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
      {"", std::string(22, '\x0b'), "", 42,
       "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(hkdf_hex(each.salt, each.input_key, each.info, each.size), each.output) << each.size;
  }
}

/// The same derivation on the portable SHA-256, for lengths on both sides of a block's.
std::string portable_hkdf_hex(ByteView salt, ByteView input_key, ByteView info, std::size_t size) {
  // Takes the message in parts, so that the expansion can chain block, info and counter without
  // joining them first.
  const auto hmac = [](ByteView key, std::initializer_list<ByteView> parts) {
    crypto_auth_hmacsha256_state state;
    // An empty view may hold a null pointer, so the address of an empty literal goes in with the
    // size 0.
    crypto_auth_hmacsha256_init(&state, key.empty() ? ByteView("").data() : key.data(), key.size());
    for (const ByteView part : parts)
      crypto_auth_hmacsha256_update(&state, part.data(), part.size());
    std::array<std::uint8_t, 32> tag{};
    crypto_auth_hmacsha256_final(&state, tag.data());
    return tag;
  };
  // The extraction step: the salt is the HMAC key and the input key is the message.
  const auto extracted = hmac(salt, {input_key});
  std::string output;
  std::array<std::uint8_t, 32> block{};
  // The expansion step: each round adds 32 bytes, so a size of 82 takes three rounds and the 96
  // bytes are cut to 82. The counter is a single byte, which is enough for the 255 rounds of the
  // largest size.
  for (std::array<std::uint8_t, 1> counter{1}; output.size() < size; ++counter[0]) {
    // Every block is fed into the next one; the first has no predecessor and starts from nothing.
    block = hmac(extracted, {counter[0] == 1 ? ByteView() : ByteView(block), info, counter});
    output += ByteView(block).text();
  }
  output.resize(size);
  return to_hex(output);
}

TEST(Sha256, HkdfAgreesWithThePortableHashForEveryLength) {
  Draw draw(seed_of_run("BRISAL_HKDF_SEED", 20261231));
  const auto length = [&] {
    // The lengths surround the 32 bytes of a digest, the 64 of a block, and 55, the longest
    // message whose padding still fits into one block.
    return draw.one_of<std::size_t>({0, 1, 31, 32, 55, 56, 63, 64, 65, 127, 128, 129, 200});
  };
  for (int sample = 0; sample < 300; ++sample) {
    const std::string salt = draw.chars(base64, length()), input_key = draw.chars(base64, length()),
                      info = draw.chars(base64, length());
    // 255 * 32 = 8160 bytes is the most that HKDF with SHA-256 can give.
    const std::size_t size = draw.between(1, 255 * 32);
    EXPECT_EQ(hkdf_hex(salt, input_key, info, size), portable_hkdf_hex(salt, input_key, info, size))
        << salt.size() << ' ' << input_key.size() << ' ' << info.size() << ' ' << size;
  }
}

TEST(Sha256, ARestartedHashForgetsWhatItWasGiven) {
  SystemSha256 hash;
  hash.update("forgotten");
  hash.restart();
  hash.update("abc");
  // This is the digest of `abc` alone; any trace of the earlier input would change it.
  EXPECT_EQ(to_hex(hash.finish()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace brisal_connector_core
