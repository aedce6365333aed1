// Where the user's things and the application's own things lie. Nothing is created here.
#pragma once

#include <optional>
#include <string_view>

#include "platform/paths.hpp"

namespace brisal_connector_core {

std::optional<Path> home_folder();
std::optional<Path> downloads_folder();

/// The folder of all applications' settings: roaming application data, or `XDG_CONFIG_HOME`.
std::optional<Path> user_config_folder();

/// The folder of all applications' data: roaming application data, or `XDG_DATA_HOME`.
std::optional<Path> user_data_folder();

/// Data that stays on this machine: local application data, or `XDG_DATA_HOME`.
std::optional<Path> user_local_data_folder();

/// The file of the running program.
std::optional<Path> executable_path();

struct AppFolders {
  Path config;
  Path data;
  Path logs;
};

std::optional<AppFolders> app_folders(std::string_view app_identifier);

}  // namespace brisal_connector_core
