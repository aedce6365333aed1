// The object with which a command fails, and the one that each error of the core becomes.
#pragma once

#include <optional>
#include <string>

#include "base/record.hpp"
#include "base/result.hpp"
#include "config/config.hpp"
#include "endpoint/custom_tunnel.hpp"
#include "image_jobs/error.hpp"
#include "site/errors.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

struct CommandError {
  /// The page shows its own text for it.
  std::string code;
  /// In German.
  std::string message;
  std::optional<std::string> hint = {};
  std::optional<ImageCheckDetail> image_check = {};
  static constexpr RecordRules rules{.omitted_when_empty = "hint image_check"};
};
BOOST_DESCRIBE_STRUCT(CommandError, (), (code, message, hint, image_check))

template <class T = void>
using CommandResult = Result<T, CommandError>;

[[nodiscard]] inline CommandError command_error(CommandError error) { return error; }
[[nodiscard]] CommandError command_error(const ConfigError& error);
[[nodiscard]] CommandError command_error(CustomTunnelError error);
[[nodiscard]] CommandError command_error(const PairingError& error);
[[nodiscard]] CommandError command_error(const ImageError& error);

}  // namespace brisal_ai_connector
