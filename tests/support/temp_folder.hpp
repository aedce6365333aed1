// A folder that lasts as long as a test, and plain ways to arrange and inspect the files in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brisal_connector_core {

/// Its name has a blank and a non-ASCII letter, as many users' home folders do.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Throws when the file cannot be read.
std::string file_content(const std::filesystem::path& path);

/// Creates missing parent folders too. Throws when the file cannot be written.
void put_file(const std::filesystem::path& path, std::string_view content);

/// Takes the place of a file, which then cannot be written on any system or by any user.
void put_folder(const std::filesystem::path& path);

}  // namespace brisal_connector_core
