// The connection check, the models, the settings and the connection mode.
#include "commands/command.hpp"
#include "runtime/connection_check.hpp"
#include "runtime/settings.hpp"

namespace brisal_ai_connector {
namespace {

// Not a coroutine itself: it passes on the task of reload_models, which gives the table a free
// function to use as a template argument.
Task<> refresh_models(ConnectorRuntime& runtime) { return runtime.ollama.reload_models(); }

// Argument names are matched by position, so their order has to follow the parameters of the
// function.
constexpr std::array commands{
    command<run_connection_check>("check_connection"),
    command<refresh_models>("refresh_models"),
    command<set_paused>("set_paused", "paused"),
    command<set_model_enabled>("set_model_enabled", "model", "enabled"),
    command<set_device_name>("set_device_name", "name"),
    command<use_custom_tunnel>("use_custom_tunnel", "hostname", "token"),
    command<use_brisalconnect_cloud>("use_brisalconnect_cloud"),
};

}  // namespace

std::span<const Command> settings_commands() { return commands; }

}  // namespace brisal_ai_connector
