// The settings that the user can change. Each takes effect only once it is saved.
#pragma once

#include <string>
#include <string_view>

#include "base/secret.hpp"
#include "endpoint/custom_tunnel.hpp"
#include "runtime/live_config.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

Task<ConfigResult> set_paused(ConnectorRuntime& runtime, bool paused);
Task<ConfigResult> set_model_enabled(ConnectorRuntime& runtime, const std::string& model,
                                     bool enabled);
Task<ConfigResult> set_device_name(ConnectorRuntime& runtime, const std::string& name);
Task<ConfigResult> store_autostart(ConnectorRuntime& runtime, bool enabled);
Task<ConfigResult> store_language(ConnectorRuntime& runtime, const std::string& language);

/// The supported language that a tag such as "pt-BR" names, or else "en".
[[nodiscard]] std::string normalize_language(std::string_view tag);

// The connection mode is a choice for the next pairing: it is refused while a site is paired, and
// touches no running tunnel. Both take the connection lock.

using ModeResult = Result<void, CustomTunnelError>;

Task<ModeResult> use_custom_tunnel(ConnectorRuntime& runtime, std::string hostname,
                                   SecretText token);
Task<ModeResult> use_brisalconnect_cloud(ConnectorRuntime& runtime);

}  // namespace brisal_connector_core
