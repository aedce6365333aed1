// Carries an admitted chat to Ollama and its answer back, whole or line by line.
#pragma once

#include <optional>
#include <string>

#include "base/secret.hpp"
#include "base/task.hpp"
#include "e2e/envelope.hpp"
#include "gateway/request.hpp"
#include "gateway/request_log.hpp"
#include "gateway/state.hpp"
#include "guard/text_admission.hpp"

namespace brisal_connector_core {

struct RelayJob {
  GatewayState& state;
  /// For the log only.
  std::string model;
  SecretText body;
  /// Present when the request came sealed.
  std::optional<E2eReplyContext> reply_context;
  TextLease lease;
};

/// Fills `fields` whatever the outcome, unless the task is ended early.
Task<RouteResult> relay_unary_chat(RelayJob job, std::optional<UnaryChatFields>& fields);

/// The reply goes out with status 200 before Ollama is asked, so that keep-alives can bridge the
/// loading of a model. Every failure therefore reaches the site as the stream's last line.
[[nodiscard]] HttpReply start_stream_relay(RelayJob job);

}  // namespace brisal_connector_core
