#include "e2e/envelope.hpp"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <array>
#include <set>

#include "base/encoding.hpp"
#include "e2e/auth_record.hpp"
#include "e2e/replay_cache.hpp"
#include "e2e/wire_base64.hpp"
#include "support/fixtures.hpp"
#include "support/manual_clock.hpp"

namespace brisal_connector_core {
namespace {

std::string_view text_at(const Json& value, std::string_view key) {
  return value.at(key).as_string();
}

template <class Bytes>
Bytes bytes_at(const Json& value, std::string_view key) {
  Bytes bytes;
  EXPECT_TRUE(from_base64(text_at(value, key), bytes)) << key;
  return bytes;
}

AeadNonce nonce_of(std::string_view envelope) {
  return bytes_at<AeadNonce>(parse_json(envelope).value(), "n");
}

/// A chat that PHP's sodium extension has sealed, with the answers that it expects.
class SealedChat : public testing::Test {
 protected:
  Result<OpenedRequest, EnvelopeError> open_with(std::string_view key, Json value) const {
    Json changed = envelope;
    changed.as_object()[key] = std::move(value);
    return open_envelope(write_json(changed), recipient);
  }

  const Json vector = parse_json(read_fixture("sealed-chat.json")).value();
  const Json& request = vector.at("request");
  const std::string_view body = text_at(request, "envelope");
  const Json envelope = parse_json(body).value();
  const KeyPair device{bytes_at<KeyBytes>(vector, "device_secret"),
                       bytes_at<PublicKey>(vector, "device_public")};
  const KeyBytes psk = decode_e2e_key(text_at(vector, "psk")).value();
  const std::vector<KeyBytes> site_keys{random_bytes<KeyBytes>(), psk};
  EnvelopeRecipient recipient{device, text_at(vector, "connector_id"), site_keys, "/api/chat"};
};

TEST_F(SealedChat, HasTheSitesKeys) {
  const auto site_secret = bytes_at<KeyBytes>(vector, "site_ephemeral_secret");
  const SessionKeys keys =
      derive_e2e_keys(x25519_shared_secret(site_secret, device.public_key).value(), psk,
                      x25519_public_key(site_secret), device.public_key, recipient.connector_id);
  EXPECT_EQ(to_hex(keys.request_key), text_at(vector, "request_key_hex"));
  EXPECT_EQ(to_hex(keys.reply_key), text_at(vector, "reply_key_hex"));
  EXPECT_EQ(e2e_key_id(psk), text_at(vector, "kid"));
}

TEST_F(SealedChat, IsOpenedAndAnsweredByteForByte) {
  const OpenedRequest opened = open_envelope(body, recipient).value();
  EXPECT_EQ(opened.plaintext.view(), text_at(request, "plaintext"));
  EXPECT_EQ(opened.ts, 1'798'300'800);

  for (const Json& reply : vector.at("replies").as_array()) {
    const auto expected = text_at(reply, "envelope");
    EXPECT_EQ(seal_reply(opened.reply, reply.at("status").to_number<std::uint16_t>(),
                         text_at(reply, "plaintext"), nonce_of(expected)),
              expected);
  }
  StreamSealer sealer(opened.reply);
  for (const Json& line : vector.at("stream_lines").as_array()) {
    const auto expected = text_at(line, "envelope");
    std::string sealed;
    sealer.seal_line(text_at(line, "plaintext"), sealed, nonce_of(expected));
    EXPECT_EQ(sealed, expected);
  }
}

TEST_F(SealedChat, NeverRepeatsANonce) {
  const E2eReplyContext context = open_envelope(body, recipient).value().reply;
  StreamSealer sealer(context);
  std::set<AeadNonce> nonces;
  for (int count = 0; count < 100; ++count) {
    std::string line;
    sealer.seal_line("same", line);
    nonces.insert({nonce_of(line), nonce_of(seal_reply(context, 200, "same"))});
  }
  EXPECT_EQ(nonces.size(), 200U);
}

TEST_F(SealedChat, IsRefusedWithAnyMemberChanged) {
  using enum EnvelopeError;
  const auto zeros = [](std::size_t count) { return Json(to_base64(std::string(count, '\0'))); };
  const std::tuple<const char*, Json, EnvelopeError> cases[] = {
      {"seq", 0, NotAnEnvelope},
      {"ts", "1798300800", NotAnEnvelope},
      {"v", 2, Forged},
      {"ts", 1'798'300'801, Forged},
      {"kid", "3323A32F8CDDB039", Forged},
      {"kid", Json(e2e_key_id(site_keys.front())), Forged},
      {"epk", zeros(32), Forged},
      {"rid", zeros(16), Forged},
      {"rid", "gUZu481s9E16HEOJLVjwng==", Forged},
      {"n", zeros(23), Forged},
      {"ct", zeros(15), Forged},
      {"ct", zeros(4'194'320), Forged},
      {"ct", zeros(4'194'321), TooLarge},
  };
  for (const auto& [key, value, error] : cases) {
    const auto opened = open_with(key, value);
    EXPECT_TRUE(!opened && opened.error() == error) << key << write_json(value).substr(0, 40);
  }
  EXPECT_EQ(open_envelope(R"({"v":1,)" + std::string(body.substr(1)), recipient).error(),
            NotAnEnvelope);
}

TEST_F(SealedChat, IsBoundToItsPathAndItsConnector) {
  EnvelopeRecipient other_path = recipient, other_connector = recipient;
  other_path.path = "/image-jobs/v1/command";
  other_connector.connector_id = "3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5c";
  EXPECT_EQ(open_envelope(body, other_path).error(), EnvelopeError::Forged);
  EXPECT_EQ(open_envelope(body, other_connector).error(), EnvelopeError::Forged);
}

TEST(WireBase64, AgreesWithTheCodecForSecrets) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    std::string text = "kept";
    append_wire_base64(text, bytes);
    ASSERT_EQ(text, "kept" + to_base64(bytes));
    ASSERT_EQ(from_wire_base64(to_base64(bytes)), bytes);

    bytes += static_cast<char>(byte);
    for (const std::string start : {"", "A", "AA", "AAA"}) {
      const std::string odd = start + bytes.back();
      EXPECT_EQ(from_wire_base64(odd).has_value(), from_base64(odd).has_value()) << odd;
    }
  }
}

class Replay : public testing::Test {
 protected:
  bool admit(std::string_view rid, std::int64_t ahead = 0) {
    return cache.admit(rid, clock.now_unix() + ahead);
  }

  ManualClock clock;
  ReplayCache cache{clock};
};

TEST_F(Replay, FreshnessGoesByTheSitesClock) {
  EXPECT_TRUE(admit("a", -300) && admit("b", 300));
  EXPECT_FALSE(admit("c", -301) || admit("c", 301));
  EXPECT_FALSE(cache.admit("c", INT64_MIN) || cache.admit("c", INT64_MAX));

  cache.set_site_clock_offset(100'000);
  EXPECT_FALSE(admit("c") || admit("c", 100'000));
  EXPECT_TRUE(admit("c", 86'400));
}

TEST_F(Replay, EachRepeatProlongsTheRefusal) {
  EXPECT_TRUE(admit("repeated") && admit("once"));
  clock.advance(600s);
  EXPECT_FALSE(admit("repeated"));
  clock.advance(600s);
  EXPECT_TRUE(admit("once"));
  EXPECT_FALSE(admit("repeated"));
  clock.advance(601s);
  EXPECT_TRUE(admit("repeated"));
}

// A request recorded earlier stays refused when the PC's clock or the site's offset steps back,
// whether or not its 601 s had run out and a later request had pruned it before the step.
TEST(ReplayClock, NoRequestPassesTwiceWhenTheClockStepsBack) {
  using StepBack = void (*)(ManualClock&, ReplayCache&);
  constexpr std::array<std::pair<std::string_view, StepBack>, 2> steps{{
      {"the PC's clock", [](ManualClock& clock, ReplayCache&) { clock.step_wall(-700s); }},
      {"the site's offset",
       [](ManualClock&, ReplayCache& cache) { cache.set_site_clock_offset(-700); }},
  }};
  for (const auto& [what, step_back] : steps) {
    for (const bool pruned_first : {false, true}) {
      SCOPED_TRACE(fmt::format("{}, pruned first: {}", what, pruned_first));
      ManualClock clock;
      ReplayCache cache{clock};
      const std::int64_t sealed = clock.now_unix();
      ASSERT_TRUE(cache.admit("recorded", sealed));
      clock.advance(700s);
      if (pruned_first) ASSERT_TRUE(cache.admit("pruning", clock.now_unix()));
      step_back(clock, cache);

      EXPECT_FALSE(cache.admit("recorded", sealed));
      // The site's own requests after the step still pass.
      EXPECT_TRUE(cache.admit("new", sealed + 1));
    }
  }
}

TEST_F(Replay, AFullCacheRefusesRatherThanForgets) {
  for (int rid = 0; rid < 20'000; ++rid) ASSERT_TRUE(admit(std::to_string(rid)));
  EXPECT_FALSE(admit("new") || admit("0"));
  clock.advance(601s);
  EXPECT_TRUE(admit("new"));
}

}  // namespace
}  // namespace brisal_connector_core
