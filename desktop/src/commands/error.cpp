/*
 * Turns the errors of the core into the one shape the page understands, with a code and a message.
 * The binding picks the overload by the error type of a command's result, so a new error type
 * needs its own overload here.
 */
#include "commands/error.hpp"

namespace brisal_ai_connector {

CommandError command_error(const ConfigError& error) {
  return {"config", std::string(config_error_message(error))};
}

CommandError command_error(CustomTunnelError error) {
  return {std::string(custom_tunnel_error_code(error)),
          std::string(custom_tunnel_error_message(error))};
}

CommandError command_error(const PairingError& error) {
  return {error.code, error.message, error.hint};
}

CommandError command_error(const ImageError& error) {
  // The detail is passed on for a failed approval check alone; for other codes `image_check` stays
  // empty and is left out of the JSON.
  const bool is_check = error.code == ImageErrorCode::ApprovalCheckFailed;
  return {.code = std::string(image_error_code_str(error.code)),
          .message = "Die Bildfreigabe konnte nicht bestätigt werden.",
          .image_check = is_check ? error.detail : std::nullopt};
}

}  // namespace brisal_ai_connector
