/*
 * Checks the rules that decide which domains and service addresses the connector accepts. Domain
 * lists are parsed into normalized names, and names are then matched against them. A policy
 * context carries the development settings, which the tests switch on and off to show that they
 * count only in development mode. Expected values that depend on the build are taken from the
 * build settings.
 */
#include "endpoint/policy.hpp"

#include <gmock/gmock.h>

#include "base/build_settings.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;

Url url(const std::string& text) { return Url::parse(text).value(); }

TEST(Policy, KeepsOnlyWellFormedDomains) {
  const std::string longest = std::string(63, 'a') + ".test";
  // 253 bytes, the most that a host name may have.
  const std::string widest = longest + "." + longest + "." + longest + "." + std::string(46, 'b');
  ASSERT_EQ(widest.size(), 253u);
  // Leading blanks and dots are stripped and case is folded, but a trailing dot refuses the entry.
  // The "a" in front of a 63-letter label makes it 64, and "b." brings the widest name to 255
  // bytes. The repeated name is kept once.
  EXPECT_THAT(parse_domain_list(" ..One.Test ,,nodot,-a.test,a-.test,a..test,a.test.,ä.test,a" +
                                longest + "," + longest + "," + widest + ",b." + widest),
              ElementsAre("one.test", longest, widest));
}

TEST(Policy, PlacesNamesWithinDomainsOnlyAtALabelBoundary) {
  const std::vector<std::string> domains{"zone.test"};
  for (const char* name : {"zone.test", "a.b.zone.test", "..Zone.TEST"}) {
    EXPECT_TRUE(is_within_domains(name, domains)) << name;
  }
  // "ozone.test" ends in the same letters as the zone, but without a dot before them.
  for (const char* name : {"ozone.test", "zone.tes", "zone.test.evil.test", "test", ""}) {
    EXPECT_FALSE(is_within_domains(name, domains)) << name;
  }
}

TEST(Policy, CountsTheDevelopmentDomainsOnlyInDevelopmentMode) {
  // One entry may itself hold a list, which is split at the comma.
  PolicyContext context{.dev_endpoint_domains = {"a.test,b.test"}};
  auto expected = parse_domain_list(cloud_domain);
  EXPECT_EQ(allowed_endpoint_domains(context), expected);
  context.dev_mode = true;
  expected.insert(expected.end(), {"a.test", "b.test"});
  EXPECT_EQ(allowed_endpoint_domains(context), expected);
}

TEST(Policy, AllowsTheBuiltInServiceAndInDevelopmentModeTheListedOnes) {
  const std::string host = url(builtin_service_origins().at(0)).authority();
  const struct {
    std::string text;
    bool allowed;
    bool allowed_in_dev_mode;
  } cases[] = {
      {"https://" + host + "/", true, true},      {"https://" + host + "/v1", false, false},
      {"https://" + host + "/?", false, false},   {"https://" + host + "/#", false, false},
      {"https://me@" + host, false, false},       {"http://" + host, false, false},
      {"http://localhost:8000/", false, true},    {"http://localhost:8001", false, false},
      {"http://192.168.1.2:8000", false, false},  {"https://listed.example", false, true},
      {"https://unlisted.example", false, false},
  };
  // The listed private address is still refused in development mode over plain HTTP, while
  // localhost passes, and its case does not matter.
  PolicyContext context{
      {"http://LOCALHOST:8000", "http://192.168.1.2:8000", "https://listed.example"}};
  for (const auto& [text, allowed, allowed_in_dev_mode] : cases) {
    // The context is shared by the rounds, and the previous one left development mode on.
    context.dev_mode = false;
    EXPECT_EQ(is_allowed_provisioning_url(context, url(text)), allowed) << text;
    context.dev_mode = true;
    EXPECT_EQ(is_allowed_provisioning_url(context, url(text)), allowed_in_dev_mode) << text;
  }
}

TEST(Policy, KnowsDevelopmentHosts) {
  for (const std::string host : {"127.9.8.7", "[::1]", "localhost", "a.localhost", "A.Test"}) {
    EXPECT_TRUE(is_dev_host(url("http://" + host))) << host;
  }
  // "127.example" only starts like a loopback address, and "latest" ends in "test" without a label
  // boundary.
  for (const std::string host :
       {"10.0.0.1", "localhost.example", "[::ffff:127.0.0.1]", "127.example", "latest"}) {
    EXPECT_FALSE(is_dev_host(url("http://" + host))) << host;
  }
}

}  // namespace
}  // namespace brisal_connector_core
