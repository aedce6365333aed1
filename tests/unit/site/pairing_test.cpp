/*
 * Feeds typed addresses, codes and pairing links to the parsers and compares the normalised
 * request, or the code of the refusal, with a literal. Links end in the same address and code
 * rules as typed input, after a stricter check of their own shape. The preview is then built from
 * a parsed request.
 */
#include "site/pairing.hpp"

#include <gtest/gtest.h>

namespace brisal_connector_core {
namespace {

/// The address and the code, or the code of the refusal.
std::string outcome(const PairingResult<PairingRequest>& request) {
  // An accepted request contains a blank between address and code, so it cannot be mistaken for a
  // refusal code.
  if (!request) return request.error().code;
  return request->site_url.text() + " " + std::string(request->code.view());
}

TEST(PairingRequest, NormalisesTheAddressAndAllowsPlainHttpOnlyForDevelopment) {
  // An address without a scheme gets https, the default port 443, query and fragment go, and the
  // path ends in a slash. Development mode admits http for site.test but not for example.com.
  // Credentials are refused before the scheme is judged, hence invalid_site_url for http with a
  // user name.
  const struct {
    std::string_view entered;
    bool dev_mode;
    std::string_view expected;
  } cases[] = {
      {" Example.COM ", false, "https://example.com/ ABC7K92P"},
      {"example.com:8443/blog?p=1#top", false, "https://example.com:8443/blog/ ABC7K92P"},
      {"https://münchen.example:443/a/", false, "https://xn--mnchen-3ya.example/a/ ABC7K92P"},
      {"http://site.test", true, "http://site.test/ ABC7K92P"},
      {"http://site.test", false, "insecure_site_url"},
      {"http://example.com", true, "insecure_site_url"},
      {"https://example.com@evil.example", false, "invalid_site_url"},
      {"http://me:pw@example.com", false, "invalid_site_url"},
      {"ftp://example.com", true, "invalid_site_url"},
      {"", false, "invalid_site_url"},
  };
  for (const auto& [entered, dev_mode, expected] : cases) {
    EXPECT_EQ(outcome(parse_pairing_request(entered, "ABC7-K92P", dev_mode)), expected) << entered;
  }
}

TEST(PairingRequest, TakesEightUnmistakableCharactersAsTheCode) {
  EXPECT_EQ(outcome(parse_pairing_request("a.example", " abc7 – k92p\n", false)),
            "https://a.example/ ABC7K92P");
  // Seven and nine characters, the easily confused O and 1, a letter outside ASCII, and nothing at
  // all.
  for (const char* code : {"ABC7-K92", "ABC7-K92PP", "ABC7-K92O", "ABC7-K921", "ABC7-K92Ä", ""}) {
    EXPECT_EQ(outcome(parse_pairing_request("a.example", code, false)), "invalid_code") << code;
  }
  // With both parts bad, the address is reported first.
  EXPECT_EQ(outcome(parse_pairing_request("", "", false)), "invalid_site_url");
}

TEST(PairingLink, HasExactlyItsThreeKeys) {
  // Order is free and values are percent-decoded, but a repeated key is refused even when it
  // brings the count to three, as with two sites and no code. An empty code counts as present and
  // fails later, as invalid_code.
  const std::pair<std::string, std::string_view> cases[] = {
      {"pair?v=1&site=a.example&code=ABC7K92P", "https://a.example/ ABC7K92P"},
      {"pair/?code=abc7+k92p&site=https%3A%2F%2Fa.example%2Fb&v=1#x",
       "https://a.example/b/ ABC7K92P"},
      {"pair?v=1&site=http://a.example&code=ABC7K92P", "insecure_site_url"},
      {"pair?v=1&site=a.example&code=", "invalid_code"},
      {"PAIR?v=1&site=a.example&code=ABC7K92P", "invalid_link"},
      {"pair/more?v=1&site=a.example&code=ABC7K92P", "invalid_link"},
      {"pair?v=2&site=a.example&code=ABC7K92P", "invalid_link"},
      {"pair?x=1&site=a.example&code=ABC7K92P", "invalid_link"},
      {"pair?v=1&site=a.example&site=b.example", "invalid_link"},
      {"pair?v=1&site=a.example&code=ABC7K92P&site=b.example", "invalid_link"},
      {"pair", "invalid_link"},
  };
  for (const auto& [link, expected] : cases) {
    EXPECT_EQ(outcome(parse_pairing_link("brisalai://" + link, false)), expected) << link;
  }
}

TEST(PairingPreview, ShowsTheHostAndWarnsOfPlainHttp) {
  const auto request = parse_pairing_request("http://[::1]:8080/wp", "ABC7K92P", true);
  // The host keeps its IPv6 brackets but loses the port, which only site_url shows. Comparing the
  // whole text also proves that the code stays out of the preview.
  EXPECT_EQ(encode_json(pairing_preview(*request)),
            R"({"site_url":"http://[::1]:8080/wp/","host":"[::1]","insecure_dev":true})");
}

}  // namespace
}  // namespace brisal_connector_core
