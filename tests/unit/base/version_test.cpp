/*
 * Checks how version texts are read and ordered.
 */
#include "base/version.hpp"

#include <gtest/gtest.h>

namespace brisal_connector_core {
namespace {

TEST(Version, IsStrictOnlyAboutTheMajorNumber) {
  // A minor or patch number that cannot be read, or overflows, counts as 0 and reading goes on:
  // "1.x.3.4" gives 1.0.3. The same fault in the major number refuses the text.
  const std::pair<std::string_view, std::optional<Version>> cases[] = {
      {"0.1.7", Version{0, 1, 7}},
      {"vv007", Version{7, 0, 0}},
      {"\u00A0v0.2.1-beta.9 ", Version{0, 2, 1}},
      {"1.4+build.7", Version{1, 4, 0}},
      {"1.4.2 beta", Version{1, 4, 2}},
      {"1.x.3.4", Version{1, 0, 3}},
      {"1.2.3x", Version{1, 2, 0}},
      {"1.99999999999999999999.3", Version{1, 0, 3}},
      {"99999999999999999999.1", std::nullopt},
      {"", std::nullopt},
      {"V1.0", std::nullopt},
      {".5", std::nullopt},
      {"+1.0", std::nullopt},
      {"1,2,3", std::nullopt},
  };
  for (const auto& [text, version] : cases) EXPECT_EQ(parse_version(text), version) << text;
  // Compared as text, 0.10.0 would come first.
  EXPECT_GT(parse_version("0.10.0"), parse_version("0.9.9"));
}

}  // namespace
}  // namespace brisal_connector_core
