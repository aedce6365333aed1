/*
 * Runs the update check against a scripted server and compares what it announces, as JSON text,
 * with what is expected. The fixture signs a manifest with a seed drawn for the test, serves it as
 * the reply, and gives the matching public key to the source that checks it. A refused answer is
 * announced as "null", whereas an older version still yields an object with "available":false.
 */
#include "diagnostics/update.hpp"

#include <gtest/gtest.h>

#include "base/build_settings.hpp"
#include "base/encoding.hpp"
#include "base/event_loop.hpp"
#include "support/scripted_server.hpp"

namespace brisal_connector_core {
namespace {

std::string base64(ByteView bytes) { return to_base64(bytes, Base64::StandardPadded); }

class UpdateCheck : public testing::Test {
 protected:
  JsonObject manifest(const std::string& version, const std::string& notes = "") const {
    // The signature covers version, notes address and date, joined by newlines in this order.
    const Signature signature = ed25519_sign(seed, version + '\n' + notes + "\n2026-05-01");
    return {{"signature", base64(signature)},
            {"version", version},
            {"notes_url", notes},
            {"pub_date", "2026-05-01"}};
  }

  /// What the window is told after this reply.
  std::string announced_after(HttpReply reply) {
    server.reply(std::move(reply));
    const UpdateSource source{*Url::parse(server.origin()), ed25519_public_key(seed)};
    return write_json(to_json(loop.run(source.check())));
  }

  std::string announced(const Json& document) {
    return announced_after({200, {}, write_json(document)});
  }

  EventLoop loop;
  ScriptedServer server;
  const KeyBytes seed = random_bytes<KeyBytes>();
};

TEST_F(UpdateCheck, AnnouncesWhatTheSignedManifestSays) {
  // The address is signed as written but announced in normal form: host in lower case, port 443
  // dropped, slash added.
  EXPECT_EQ(
      announced(manifest("v99.0-beta", "https://Example.ORG:443")),
      R"({"available":true,"latest_version":"v99.0-beta","notes_url":"https://example.org/"})");
  // A notes address that is not https costs only the link; the manifest itself still counts.
  EXPECT_EQ(announced(manifest("0.0.9", "http://example.org/")),
            R"({"available":false,"latest_version":"0.0.9","notes_url":null})");
  EXPECT_TRUE(announced(manifest(std::string(connector_version))).contains(R"("available":false)"));

  // Absent members are signed as empty text, so version 99 alone gives "99\n\n".
  const JsonObject bare{{"version", "99"},
                        {"signature", base64(ed25519_sign(seed, std::string("99\n\n")))}};
  EXPECT_EQ(announced(bare), R"({"available":true,"latest_version":"99","notes_url":null})");
}

TEST_F(UpdateCheck, ATamperedManifestAnnouncesNothing) {
  const JsonObject genuine = manifest("99.0.0", "https://example.org/");
  // Without this, the refusals below could pass merely because the genuine manifest was refused
  // too.
  ASSERT_NE(announced(genuine), "null");

  const std::string message = "99.0.0\nhttps://example.org/\n2026-05-01";
  const std::pair<std::string_view, Json> changes[] = {
      {"version", "99.0.1"},
      {"notes_url", "https://example.net/"},
      {"notes_url", nullptr},
      {"pub_date", "2026-05-02"},
      {"signature", to_json(base64(ed25519_sign(random_bytes<KeyBytes>(), message)))},
      {"signature", to_json(to_base64(ed25519_sign(seed, message), Base64::StandardUnpadded))},
      {"signature", ""},
  };
  for (const auto& [member, value] : changes) {
    JsonObject tampered = genuine;
    tampered[member] = value;
    EXPECT_EQ(announced(tampered), "null") << write_json(tampered);
  }
  // Dropping the genuine text's opening brace splices in a second "version", which must be refused
  // although the genuine one is still there.
  EXPECT_EQ(announced_after({200, {}, R"({"version":"100",)" + write_json(genuine).substr(1)}),
            "null");
  EXPECT_EQ(announced(manifest("beta")), "null");
}

TEST_F(UpdateCheck, TakesOnlyADirectAnswerOfBoundedSize) {
  std::string body = write_json(manifest("99"));
  // Trailing spaces are valid JSON, so only the size separates 65,536 bytes, accepted, from
  // 65,537, refused.
  body.resize(65'536, ' ');
  EXPECT_NE(announced_after({200, {}, body}), "null");
  EXPECT_EQ(announced_after({200, {}, body + ' '}), "null");

  HttpReply redirect{302, {}, body};
  redirect.headers.set("Location", server.origin() + "/elsewhere");
  EXPECT_EQ(announced_after(std::move(redirect)), "null");
  // Two sized replies and the redirect make three; following the redirect would add a fourth.
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST(UpdateSource, NeedsAnHttpsAddressAndAKey) {
  const std::string url = "https://example.org/latest.json";
  const std::string key = base64(ed25519_public_key(random_bytes<KeyBytes>()));
  EXPECT_TRUE(UpdateSource::from_settings(url, key));

  // A 32-byte key is 44 characters with its padding, so cutting the last one removes the "=".
  const std::pair<std::string, std::string> unusable[] = {
      {" ", key},
      {"http://127.0.0.1/latest.json", key},
      {url, ""},
      {url, key.substr(0, key.size() - 1)},
      {url, base64(std::string(31, 'k'))},
      {url, base64(PublicKey{2})},  // No point of the curve has this coordinate.
  };
  for (const auto& [given_url, given_key] : unusable) {
    EXPECT_FALSE(UpdateSource::from_settings(given_url, given_key)) << given_url << given_key;
  }
}

}  // namespace
}  // namespace brisal_connector_core
