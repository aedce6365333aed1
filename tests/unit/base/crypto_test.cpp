/*
 * Checks edge cases of key agreement, Base64 and UUIDs, mostly input that must be refused.
 */
#include "base/crypto.hpp"

#include <gtest/gtest.h>

#include "base/encoding.hpp"

namespace brisal_connector_core {
namespace {

TEST(Crypto, APeerKeyOfLowOrderGivesNoSecret) {
  EXPECT_FALSE(x25519_shared_secret(random_bytes<KeyBytes>(), PublicKey{}));
}

TEST(Encoding, Base64AcceptsOnlyTheCanonicalText) {
  EXPECT_EQ(to_base64("\xFB\xFF"), "-_8");
  EXPECT_EQ(from_base64("-_8")->view(), "\xFB\xFF");
  EXPECT_EQ(from_base64("+/8=", Base64::StandardPadded)->view(), "\xFB\xFF");
  EXPECT_EQ(from_base64("")->view(), "");
  // In "-_9" the last character sets a bit beyond the two whole bytes, so it is a second spelling
  // of "-_8" and is refused.
  for (const char* text : {"-_8=", "+/8", "-_9", "-_8\n", "A", "AA\xC3\xBC"}) {
    EXPECT_FALSE(from_base64(text)) << text;
  }
  // The decoded length must fit the array exactly: "AAA" gives two bytes and "AAAAAA" four.
  std::array<std::uint8_t, 3> three{};
  EXPECT_TRUE(from_base64("AAAA", three));
  EXPECT_FALSE(from_base64("AAA", three));
  EXPECT_FALSE(from_base64("AAAAAA", three));
}

TEST(Encoding, NewUuidsAreCanonical) {
  EXPECT_TRUE(is_canonical_uuid_v4(new_uuid()));
  // The third group begins with 1, which marks version 1 instead of 4.
  EXPECT_FALSE(is_canonical_uuid_v4("3f2b8c1e-5d4a-1e6f-9a7b-0c1d2e3f4a5b"));
  EXPECT_FALSE(is_canonical_uuid("3F2B8C1E-5D4A-4E6F-9A7B-0C1D2E3F4A5B"));
}

}  // namespace
}  // namespace brisal_connector_core
