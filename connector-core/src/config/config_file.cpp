/*
 * Loads the settings by a capped read, a decode and a normalisation, and saves them only after
 * checks that come before anything on the disk is touched. The first step that fails decides the
 * error.
 */
#include "config/config_file.hpp"

#include "platform/files.hpp"
#include "platform/system.hpp"
#include "redaction/redact.hpp"

namespace brisal_connector_core {
namespace {

using enum ConfigError::Kind;

ConfigError file_error(std::error_code error) {
  if (error == IoError::NotRegularFile) return {NotRegularFile};
  if (error == IoError::TooLarge) return {TooLarge};
  return {Io, error};
}

Result<Config, ConfigError> read_config(const Path& path) {
  const auto text = read_capped(path, max_config_bytes);
  // With no file yet, the defaults include a freshly made connector id, so two loads without a
  // save between them give different ids.
  if (!text && is_not_found(text.error())) return Config();
  if (!text) return fail(file_error(text.error()));
  auto config = decode_config(*text);
  if (!config) return fail(ConfigError{Corrupt});
  return std::move(*config);
}

}  // namespace

Result<Config, ConfigError> load_config(const Path& path) {
  auto config = read_config(path);
  if (config) config = normalize_config(std::move(*config));
  // The placeholder means that no usable name is set, so the computer's own name is tried. Without
  // one, the empty text leads back to the placeholder.
  if (config && config->device_name == unnamed_device) {
    config->device_name = sanitize_device_name(computer_name().value_or(""));
  }
  return config;
}

Result<void, ConfigError> save_config(const Path& path, const Config& config) {
  const std::string text = encode_config(config);
  if (text.size() > max_config_bytes) return fail(ConfigError{TooLarge});
  if (looks_like_secret(text) || any_text_looks_like_secret(to_json(config))) {
    return fail(ConfigError{ContainsSecret});
  }
  if (!path.has_parent_path()) return fail(ConfigError{NotRegularFile});

  if (const auto folder = ensure_private_dir(path.parent_path()); !folder) {
    return fail(ConfigError{Io, folder.error()});
  }
  if (const auto written = write_file_atomically(path, text); !written) {
    return fail(file_error(written.error()));
  }
  return {};
}

}  // namespace brisal_connector_core
