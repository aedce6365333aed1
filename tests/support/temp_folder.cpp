/*
 * Makes a uniquely named folder and removes it on destruction; the free functions read and arrange
 * files, and report failures by throwing.
 */
#include "support/temp_folder.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace brisal_connector_core {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device random;
  // False means that the name is taken, so another number is drawn.
  do {
    path_ = fs::temp_directory_path() / u8"brisal tëst ";
    path_ += std::to_string(random());
  } while (!fs::create_directory(path_));
}

TempFolder::~TempFolder() {
  // Taking the error code keeps the destructor from throwing.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string file_content(const fs::path& path) {
  std::ifstream file;
  file.exceptions(std::ios::failbit);
  file.open(path, std::ios::binary);
  std::ostringstream content;
  // An empty file sets failbit on `content` alone, which gives an empty string.
  content << file.rdbuf();
  return std::move(content).str();
}

void put_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream file;
  file.exceptions(std::ios::failbit | std::ios::badbit);
  file.open(path, std::ios::binary);
  // Flushed here because the destructor would swallow a failed write.
  file << content << std::flush;
}

void put_folder(const fs::path& path) {
  fs::remove(path);
  fs::create_directories(path);
}

}  // namespace brisal_connector_core
