/*
 * Joins a fixture's name to the FIXTURES_FOLDER macro and reads it whole; a missing file throws.
 */
#include "support/fixtures.hpp"

#include "support/temp_folder.hpp"

namespace brisal_connector_core {

std::filesystem::path fixture_path(std::string_view name) {
  return std::filesystem::path(FIXTURES_FOLDER) / name;
}

std::string read_fixture(std::string_view name) { return file_content(fixture_path(name)); }

}  // namespace brisal_connector_core
