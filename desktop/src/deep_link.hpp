// Pairing links, which reach the program as arguments of its first start or of a later one.
#pragma once

#include <string_view>

#include "shell/shell.hpp"

namespace brisal_ai_connector {

class Application;

/// Makes the link the pairing that waits for confirmation, or tells the page why it cannot be.
/// Until the connector runs, the latest link is kept for the start-up. Other text is ignored.
void handle_deep_link(Application& app, std::string_view link);

void handle_links_among(Application& app, const CommandLine& arguments);

}  // namespace brisal_ai_connector
