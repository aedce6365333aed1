/*
 * Joins the application's name to the user's base folders, and yields nothing at all when even one
 * of the three is unknown.
 */
#include "platform/folders.hpp"

namespace brisal_connector_core {

std::optional<AppFolders> app_folders(std::string_view app_identifier) {
  const auto config = user_config_folder();
  const auto data = user_data_folder();
  const auto local_data = user_local_data_folder();
  if (!config || !data || !local_data) return std::nullopt;
  const Path name = path_from_utf8(app_identifier);
  return AppFolders{*config / name, *data / name, *local_data / name / "logs"};
}

}  // namespace brisal_connector_core
