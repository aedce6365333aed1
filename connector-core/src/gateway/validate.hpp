// What a site may ask of Ollama: a closed list of members, each with its range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "gateway/error.hpp"
#include "guard/text_admission.hpp"
#include "ollama/model_info.hpp"

namespace brisal_connector_core {

struct ValidatedChat {
  /// As the site wrote it.
  std::string model;
  /// The object that goes to Ollama.
  Json body;
  bool stream = true;
  std::optional<ChatPriority> priority;
};

/// Into memory that is wiped on release.
[[nodiscard]] GatewayResult<Json> parse_request_json(std::string_view text);

[[nodiscard]] GatewayResult<std::string> requested_model_name(const Json& body);

/// Gives the name of the model whose details are asked for.
[[nodiscard]] GatewayResult<std::string> parse_show_request(std::string_view text);

/// Names the first offending member. A `max_num_ctx` of 0 leaves the bound to the model.
[[nodiscard]] GatewayResult<ValidatedChat> validate_chat_request(Json body, const ModelInfo& model,
                                                                 std::uint64_t max_num_ctx);

}  // namespace brisal_connector_core
