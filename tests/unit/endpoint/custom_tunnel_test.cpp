/*
 * Checks what a user may enter for a tunnel of their own: a public host name and the tunnel
 * client's token. Host names pass through normalization and then the policy check, and come out as
 * an endpoint URL or an error code. Tokens are built from a JSON payload of chosen sizes, encoded
 * as base64 and checked for the tunnel id they carry. The refused inputs mostly differ from an
 * accepted one in a single respect.
 */
#include "endpoint/custom_tunnel.hpp"

#include <gtest/gtest.h>

#include <set>

#include "base/encoding.hpp"
#include "base/json.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view invalid = "custom_hostname_invalid";
const std::string tunnel_id = "3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b";

/// The endpoint, or the code of the refusal.
std::string judge_hostname(std::string_view entered) {
  // Development mode makes cloud.test one of the service's own domains, so the refusal of a
  // reserved name can be reached.
  const PolicyContext context{.dev_endpoint_domains = {"cloud.test"}, .dev_mode = true};
  const auto checked = check_custom_hostname(normalize_custom_hostname(entered), context);
  return checked ? checked->endpoint_url.text()
                 : std::string(custom_tunnel_error_code(checked.error()));
}

std::string payload(std::size_t account_size, std::string_view id, std::size_t secret_size) {
  // Question marks and tildes make the two base64 alphabets differ.
  return write_json({{"a", std::string(account_size, '?')},
                     {"t", id},
                     {"s", std::string(secret_size, '~')},
                     {"extra", 1}});
}

TEST(CustomHostname, ForgivesPastingAndRefusesWhatIsNoPublicName) {
  const std::string label(63, 'a');
  // Three labels of 63, one of 61 and three dots make 253 bytes. One more letter leaves the last
  // label at a legal 62, so only the total length can refuse it.
  const std::string longest = label + "." + label + "." + label + "." + label.substr(2);
  EXPECT_EQ(judge_hostname(" https://AI.Example.com.//\n"), "https://ai.example.com/");
  EXPECT_EQ(judge_hostname("http://xn--mnchen-3ya.de"), "https://xn--mnchen-3ya.de/");
  EXPECT_EQ(judge_hostname(longest), "https://" + longest + "/");
  EXPECT_EQ(judge_hostname(longest + "a"), invalid);
  EXPECT_EQ(judge_hostname("my.cloud.test"), "custom_hostname_reserved");

  // A scheme is stripped only in lower case, though the host's own case is folded.
  // "-my.cloud.test" is reported as invalid and not as reserved, so the form is judged before the
  // domain.
  for (const char* entered :
       {"", "localhost", "HTTPS://ai.example.com", "ai.example.com:8443", "ai.example.com/x",
        "me@ai.example.com", "a.b", "192.168.1.10", "a.xn--p1ai", "a..example.com",
        "-my.cloud.test", "xn--a.example.com"}) {
    EXPECT_EQ(judge_hostname(entered), invalid) << entered;
  }
}

TEST(CustomToken, YieldsTheTunnelIdInEveryFormOfBase64) {
  // The id goes in with capitals and must come out in lower case.
  const std::string json = payload(16, "3F2B8C1E-5D4A-4E6F-9A7B-0C1D2E3F4A5B", 32);
  std::set<std::string> tokens;
  using enum Base64;
  for (const Base64 form : {StandardPadded, StandardUnpadded, UrlPadded, UrlUnpadded}) {
    const std::string token = *tokens.insert(to_base64(json, form)).first;
    EXPECT_EQ(check_custom_tunnel_token(" " + token + "\r\n"), tunnel_id) << token;
  }
  // Four distinct tokens prove that padding and alphabet really made a difference, so no form was
  // tested twice.
  EXPECT_EQ(tokens.size(), 4u);
}

TEST(CustomToken, IsRefusedUnlessComplete) {
  const std::string good = payload(16, tunnel_id, 32);
  // Its length leaves two bytes over, so the padding is "==".
  const std::string padded = to_base64(payload(16, tunnel_id, 34), Base64::StandardPadded);
  ASSERT_TRUE(padded.ends_with("=="));
  ASSERT_EQ(check_custom_tunnel_token(padded), tunnel_id);
  // Only the first '+' is replaced. The tildes encode to a repeated "fn5+", so characters of both
  // alphabets now stand in one token.
  std::string mixed = to_base64(good, Base64::StandardPadded);
  mixed.at(mixed.find('+')) = '-';
  // The token goes into the tunnel client's environment as it was entered.
  const std::string whole = to_base64(good);
  // Blanks around a token are forgiven, but not inside it. The cut at 60 falls between two groups
  // of four, so the pieces on both sides remain well-formed base64.
  const auto broken_by = [&](char c) { return whole.substr(0, 60) + c + whole.substr(60); };
  // The account needs 16 characters and the secret 32, so 15 and 31 just miss. The token cut to
  // 120 characters still decodes, to 90 whole bytes, and fails only because its JSON breaks off.
  for (const std::string& token :
       {to_base64(payload(15, tunnel_id, 32)), to_base64(payload(16, tunnel_id, 31)),
        padded.substr(0, padded.size() - 1), mixed,
        to_base64(payload(16, "{" + tunnel_id + "}", 32)), to_base64(payload(16, tunnel_id, 3100)),
        to_base64(R"({"a":"again",)" + good.substr(1)), to_base64(good).substr(0, 120),
        "cloudflared service install " + to_base64(good), broken_by('\0'), broken_by('\n')}) {
    EXPECT_EQ(check_custom_tunnel_token(token), fail(CustomTunnelError::InvalidToken)) << token;
  }
}

}  // namespace
}  // namespace brisal_connector_core
