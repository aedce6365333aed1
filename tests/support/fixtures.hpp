// The files under tests/fixtures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brisal_connector_core {

std::filesystem::path fixture_path(std::string_view name);
std::string read_fixture(std::string_view name);

}  // namespace brisal_connector_core
