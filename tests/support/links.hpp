// Symbolic links, for tests that check that they are refused.
#pragma once

#include <gtest/gtest.h>

#include "platform/paths.hpp"

namespace brisal_connector_core {

/// False where the system cannot: under Wine, and on Windows without developer mode.
bool make_link(const Path& target, const Path& link);

}  // namespace brisal_connector_core

#define MAKE_LINK_OR_SKIP(target, link) \
  if (!make_link(target, link)) GTEST_SKIP() << "Wine cannot create links"
